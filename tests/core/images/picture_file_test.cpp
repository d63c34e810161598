// Pictures from files: the canvas a header declares, counted before decoding, and a
// picture too large refused before it is decoded.
#include <gtest/gtest.h>

#include "core/images/picture_file.h"

#include <limits>

#include "core/io_error.h"
#include "temp_folder.h"

namespace {

TEST(PictureFile, RefusedBeforeDecodingWhenTooLarge) {
  TTempFolder folder;
  // A PNG header of 10000 x 10000, and a JPEG whose frame says 9000 x 9000.
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0,    13,
                                   'I',  'H', 'D', 'R', 0,    0,    0x27, 0x10, 0, 0, 0x27, 0x10};
  std::vector<std::uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0,    0,    0xFF,
                                    0xC0, 0x00, 0x11, 0x08, 0x23, 0x28, 0x23, 0x28, 3};
  const TImageCodec noDecoder{};
  for (const auto& [name, bytes, pixels] :
       {std::tuple{"big.png", png, "100000000"}, std::tuple{"big.jpg", jpeg, "81000000"}}) {
    const std::string path = folder.Write(name, bytes);
    try {
      ReadPictureFile(path, noDecoder);
      ADD_FAILURE() << name;
    } catch (const EFormatError& error) {
      EXPECT_EQ(std::string(error.what()),
                path + ": a picture of " + pixels +
                    " pixels; the largest read is 33554432 (8192 x 4096)");
    }
  }
  EXPECT_THROW(ReadPictureFile(folder / "absent.png", noDecoder), EFormatError);
  // The widest PNG canvas its fields can declare counts as the largest, never overflowing.
  std::fill(png.begin() + 16, png.end(), 0xFF);
  EXPECT_EQ(DeclaredImagePixels(png), std::numeric_limits<long long>::max());
}

// The canvas an image's header declares, read before decoding: a tiny frame on a huge GIF
// screen, or a BMP stored top down with a negative height, counts at its full size.
TEST(PictureFile, AnImageCountsItsWholeCanvasBeforeDecoding) {
  const auto bytes = [](std::string text,
                        std::initializer_list<std::pair<std::size_t, std::uint8_t>> at) {
    std::vector<std::uint8_t> b(text.begin(), text.end());
    b.resize(32);
    for (const auto& [i, v] : at) b[i] = v;
    return b;
  };
  struct TCase {
    const char* Name;
    std::vector<std::uint8_t> Bytes;
    std::optional<long long> Pixels;
  } cases[] = {
      {"GIF screen 5792 x 5792", bytes("GIF89a", {{6, 0xA0}, {7, 0x16}, {8, 0xA0}, {9, 0x16}}),
       5792LL * 5792},
      {"BMP 5000 wide, -5000 high",
       bytes("BM",
             {{14, 40}, {18, 0x88}, {19, 0x13}, {22, 0x78}, {23, 0xEC}, {24, 0xFF}, {25, 0xFF}}),
       5000LL * 5000},
      {"PNG 16 x 16", bytes("\x89PNG\r\n\x1a\n", {{19, 16}, {23, 16}}), 256},
      {"no image", bytes("GIMP Palette", {}), std::nullopt},
  };
  for (const TCase& c : cases) EXPECT_EQ(DeclaredImagePixels(c.Bytes), c.Pixels) << c.Name;
}

}  // namespace
