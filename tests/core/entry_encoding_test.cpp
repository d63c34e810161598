// The twelve entry encodings: where each field sits and which byte comes first, every word
// of each read and written back, and their names.
#include "core/entry_encoding.h"

#include <gtest/gtest.h>

#include "core/formats/formats.h"
#include "core/palette_entry.h"

namespace {

TEntryEncoding Named(const char* name) {
  return *EncodingNamed(name);
}

// Chosen colours through each kind of encoding: the bytes in file order.
TEST(EntryEncoding, PutsEachFieldAndByteWhereItsDisplayReadsIt) {
  struct TCase {
    const char* Encoding;
    TRgbBytes Colour;
    std::array<std::uint8_t, 2> Bytes;
  } cases[] = {
      {"rgb565le", {255, 0, 0}, {0x00, 0xF8}},  // the program's own: 0xF800, low byte first
      {"rgb565be", {255, 0, 0}, {0xF8, 0x00}},
      {"bgr565le", {255, 0, 0}, {0x1F, 0x00}},  // red in the low five bits
      {"rgb565le", {0, 255, 0}, {0xE0, 0x07}},
      {"bgr565be", {0, 0, 255}, {0xF8, 0x00}},
      {"rgb555le", {255, 0, 0}, {0x00, 0x7C}},  // the top bit unused
      {"rgb555be", {0, 255, 0}, {0x03, 0xE0}},
      {"bgr555be", {255, 0, 0}, {0x00, 0x1F}},
      {"bgr555le", {0, 0, 255}, {0x00, 0x7C}},
      {"rgb444le", {255, 0, 0}, {0x00, 0x0F}},  // the top four bits unused
      {"rgb444be", {0, 255, 255}, {0x00, 0xFF}},
      {"bgr444le", {0, 0, 255}, {0x00, 0x0F}},
      {"bgr444be", {200, 100, 50}, {0x03, 0x6C}},  // fields 12, 6, 3: 0x036C
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Encoding);
    EXPECT_EQ(EntryBytes(JoinColor(c.Colour), Named(c.Encoding)), c.Bytes);
  }
  // A field widens by the program's own rule: shifted up, the low bits zero.
  EXPECT_EQ(BytesColor(0xFF, 0x7F, Named("rgb555le")), JoinColor({248, 248, 248}));
  EXPECT_EQ(BytesColor(0x0F, 0xFF, Named("rgb444be")), JoinColor({240, 240, 240}));
}

TEST(EntryEncoding, EveryWordReadsAndWritesBackWithItsUnusedBitsCleared) {
  for (const TEntryEncoding& encoding : Encodings()) {
    SCOPED_TRACE(EncodingName(encoding));
    const int used = encoding.RedBits + encoding.GreenBits + encoding.BlueBits;
    const unsigned mask = (1u << used) - 1;
    int wrong = 0;
    for (unsigned word = 0; word < 65536; ++word) {
      const auto first = static_cast<std::uint8_t>(word >> 8);
      const auto second = static_cast<std::uint8_t>(word & 0xFF);
      const TColor colour = BytesColor(first, second, encoding);
      const std::array<std::uint8_t, 2> back = EntryBytes(colour, encoding);
      const unsigned value =
          encoding.Bytes == TByteOrder::LowFirst ? (second << 8 | first) : (first << 8 | second);
      const unsigned expected = value & mask;
      const unsigned got = encoding.Bytes == TByteOrder::LowFirst ? (back[1] << 8 | back[0])
                                                                  : (back[0] << 8 | back[1]);
      wrong += got != expected;
      wrong += EncodedColor(colour, encoding) != colour;
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(EntryEncoding, TwelveNamesEachReadBack) {
  ASSERT_EQ(Encodings().size(), 12u);
  EXPECT_EQ(Encodings().front(), OwnEncoding);
  for (const TEntryEncoding& encoding : Encodings()) {
    EXPECT_EQ(EncodingNamed(EncodingName(encoding)), encoding);
  }
  EXPECT_EQ(EncodingName(Named("bgr555be")), "bgr555be");
  EXPECT_EQ(EncodingTitle(Named("bgr555be")), "BGR555, high byte first");
  EXPECT_EQ(EncodingNamed("rgb888le"), std::nullopt);
}

// Raw files in each encoding, and the C header whose words and element type follow it.
TEST(EntryEncoding, RawFilesAndCHeadersFollowTheEncoding) {
  TPalette palette{};
  for (int i = 0; i < PaletteSize; ++i) palette[i] = i * 0x030507;
  for (const TEntryEncoding& encoding : Encodings()) {
    SCOPED_TRACE(EncodingName(encoding));
    TPalette held = palette;
    for (TColor& colour : held) colour = EncodedColor(colour, encoding);
    const auto raw = WritePaletteAs(TFormat::Raw, palette, "p.bin", {}, encoding);
    ASSERT_EQ(raw.size(), 512u);
    EXPECT_EQ(ReadPaletteAs(TFormat::Raw, raw, "p.bin", {}, encoding).Palette, held);

    const auto header = WritePaletteAs(TFormat::Header, palette, "p.h", {}, encoding);
    const std::string text(header.begin(), header.end());
    char first[8];
    std::snprintf(first, sizeof first, "0x%04X", EntryValue(palette[1], encoding));
    EXPECT_NE(text.find(std::string(first)), std::string::npos);
    if (encoding == OwnEncoding) {
      EXPECT_NE(text.find("static const uint16_t p[256]"), std::string::npos) << "as always";
    } else {
      EXPECT_NE(text.find("typedef uint16_t " + EncodingName(encoding) + "_t;"), std::string::npos);
      EXPECT_NE(text.find(EncodingTitle(encoding)), std::string::npos);
    }
  }
}

}  // namespace
