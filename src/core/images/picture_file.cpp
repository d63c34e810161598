#include "core/images/picture_file.h"

#include <cstdlib>
#include <limits>
#include <string_view>
#include <vector>

#include "core/bytes.h"
#include "core/images/gif_reader.h"
#include "core/io_error.h"
#include "core/numbers.h"
#include "core/regular_file.h"

namespace {

// A JPEG's frame header (a start-of-frame marker, SOF0 to SOF15 but for DHT, JPG and DAC)
// gives its height and width; the segments before it are stepped over by their lengths.
std::optional<long long> JpegFramePixels(std::span<const std::uint8_t> b) {
  std::size_t at = 2;
  while (at + 4 <= b.size() && b[at] == 0xFF) {
    const std::uint8_t marker = b[at + 1];
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (at + 9 > b.size()) return std::nullopt;
      return static_cast<long long>(Be16(b, at + 5)) * Be16(b, at + 7);
    }
    at += 2 + static_cast<std::size_t>(Be16(b, at + 2));
  }
  return std::nullopt;
}

const std::string PaletteImages = "; expected a PNG, GIF or BMP image";
const std::string Pictures = "; expected a PNG, GIF, BMP or JPEG picture";

[[noreturn]] void RefuseTooLarge(const std::string& name, TPictureUse use, long long pixels) {
  if (use == TPictureUse::Colours) {
    throw EFormatError(name + ": an image too large for a palette" + PaletteImages);
  }
  throw EFormatError(name + ": a picture of " + IntToStr(pixels) + " pixels; the largest read is " +
                     IntToStr(LargestPicturePixels) + " (8192 x 4096)");
}

}  // namespace

std::optional<long long> DeclaredImagePixels(std::span<const std::uint8_t> b) {
  // Two 32-bit fields may multiply past any count: such a canvas is as large as can be.
  const auto product = [](long long width, long long height) {
    return width != 0 && height > std::numeric_limits<long long>::max() / width
               ? std::numeric_limits<long long>::max()
               : width * height;
  };
  if (StartsWith(b, "\x89PNG\r\n\x1a\n") && b.size() >= 24)
    return product(Be32(b, 16), Be32(b, 20));
  // A GIF's frames are drawn on its logical screen, which the decoder allocates whole.
  if (IsGif(b) && b.size() >= 10) return static_cast<long long>(Le16(b, 6)) * Le16(b, 8);
  if (StartsWith(b, "BM") && b.size() >= 26) {
    if (Le32(b, 14) == 12) return static_cast<long long>(Le16(b, 18)) * Le16(b, 20);
    // A negative height is a picture stored top down: its size is the absolute value.
    const long long width = std::llabs(static_cast<std::int32_t>(Le32(b, 18)));
    const long long height = std::llabs(static_cast<std::int32_t>(Le32(b, 22)));
    return width * height;
  }
  if (StartsWith(b, "\xFF\xD8")) return JpegFramePixels(b);
  return std::nullopt;
}

TPicture DecodePicture(std::span<const std::uint8_t> bytes, const std::string& name,
                       const TImageCodec& images, TPictureUse use) {
  const long long most =
      use == TPictureUse::Colours ? LargestPaletteImagePixels : LargestPicturePixels;
  const std::optional<long long> declared = DeclaredImagePixels(bytes);
  if (declared && *declared > most) RefuseTooLarge(name, use, *declared);
  if (IsGif(bytes)) return ReadGifPicture(bytes, name);
  // A BMP says where its pixels start; Qt's reader seeks there even past the end of the file
  // and hands back a picture of nothing.
  if (StartsWith(bytes, "BM") && bytes.size() >= 14 && Le32(bytes, 10) >= bytes.size()) {
    throw EFormatError(name + ": pixel data past the end of the file" +
                       (use == TPictureUse::Colours ? PaletteImages : Pictures));
  }
  if (!images.Decode) throw EFormatError(name + ": pictures are not read here");
  try {
    return images.Decode(bytes, most);
  } catch (const EImageError& error) {
    if (error.Kind == EImageError::TKind::TooLarge) RefuseTooLarge(name, use, error.Pixels);
    throw EFormatError(name + ": " + error.what() +
                       (use == TPictureUse::Colours ? PaletteImages : Pictures));
  }
}

TPicture ReadPictureFile(const std::string& path, const TImageCodec& images) {
  std::vector<std::uint8_t> bytes;
  try {
    bytes = ReadWholeFile(path, LargestPictureFile, "a picture");
  } catch (const EInOutError& error) {
    throw EFormatError(path + ": " + error.what());
  }  // a file too large is refused naming it already
  return DecodePicture(bytes, path, images, TPictureUse::Picture);
}
