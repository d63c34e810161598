// The entry encodings: where each field sits and which byte comes first, every word
// of each read and written back, and their names.
#include "core/entry_encoding.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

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
      // The Mega Drive: 0000 BBB0 GGG0 RRR0, high byte first.
      {"md", {255, 0, 0}, {0x00, 0x0E}},
      {"md", {0, 255, 0}, {0x00, 0xE0}},
      {"md", {0, 0, 255}, {0x0E, 0x00}},
      {"md", {200, 100, 50}, {0x02, 0x6C}},  // fields 6, 3, 1: 0x026C
      // The PC Engine: 0000 000G GGRR RBBB, low byte first.
      {"pce", {0, 255, 0}, {0xC0, 0x01}},
      {"pce", {255, 0, 0}, {0x38, 0x00}},
      {"pce", {0, 0, 255}, {0x07, 0x00}},
      // The Neo Geo: D R0 G0 B0 R4..R1 G4..G1 B4..B1, high byte first; the 6-bit channels
      // share their lowest bit, the dark bit inverted.
      {"neogeo", {255, 255, 255}, {0x7F, 0xFF}},
      {"neogeo", {0, 0, 0}, {0x80, 0x00}},    // dark: the lowest bits 0
      {"neogeo", {8, 8, 8}, {0xF0, 0x00}},    // 6-bit 2: five-bit 1, dark
      {"neogeo", {255, 0, 0}, {0x4F, 0x00}},  // (63, 1, 1) is nearer than (62, 0, 0)
      {"neogeo", {4, 0, 0}, {0x80, 0x00}},    // (0, 0, 0) is nearer than (4, 4, 4)
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Encoding);
    EXPECT_EQ(EntryBytes(JoinColor(c.Colour), Named(c.Encoding)), c.Bytes);
  }
  // A field widens by the program's own rule: shifted up, the low bits zero.
  EXPECT_EQ(BytesColor(0xFF, 0x7F, Named("rgb555le")), JoinColor({248, 248, 248}));
  EXPECT_EQ(BytesColor(0x0F, 0xFF, Named("rgb444be")), JoinColor({240, 240, 240}));
  EXPECT_EQ(BytesColor(0x0E, 0xEE, Named("md")), JoinColor({224, 224, 224}));
  // The Neo Geo keeps the dark bit's effect: the same fields one step darker with it.
  EXPECT_EQ(BytesColor(0x7F, 0xFF, Named("neogeo")), JoinColor({252, 252, 252}));
  EXPECT_EQ(BytesColor(0xFF, 0xFF, Named("neogeo")), JoinColor({248, 248, 248}));
  EXPECT_EQ(BytesColor(0x00, 0x00, Named("neogeo")), JoinColor({4, 4, 4}));
}

TEST(EntryEncoding, EveryWordReadsAndWritesBackWithItsUnusedBitsCleared) {
  for (const TEntryEncoding& encoding : Encodings()) {
    SCOPED_TRACE(EncodingName(encoding));
    const unsigned mask = UsedBits(encoding);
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

TEST(EntryEncoding, FifteenNamesEachReadBack) {
  ASSERT_EQ(Encodings().size(), 15u);
  EXPECT_EQ(Encodings().front(), OwnEncoding);
  for (const TEntryEncoding& encoding : Encodings()) {
    EXPECT_EQ(EncodingNamed(EncodingName(encoding)), encoding);
  }
  EXPECT_EQ(EncodingName(Named("bgr555be")), "bgr555be");
  EXPECT_EQ(EncodingTitle(Named("bgr555be")), "BGR555, high byte first");
  EXPECT_EQ(EncodingNamed("rgb888le"), std::nullopt);
  EXPECT_EQ(EncodingName(Encodings()[12]), "md");
  EXPECT_EQ(EncodingName(Encodings()[13]), "pce");
  EXPECT_EQ(EncodingName(Encodings()[14]), "neogeo");
  EXPECT_EQ(EncodingTitle(Named("pce")), "PC Engine GRB333, low byte first");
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

namespace {

// The bits of a word from 15 down, each named by the channel whose full colour sets it ("dark"
// for a bit that black sets, "unused" for one nothing sets), as runs: "unused 1, red 5, ...".
std::string FieldsFromBit15(const TEntryEncoding& encoding) {
  const std::uint16_t black = EntryValue(0, encoding);
  const std::pair<const char*, std::uint16_t> channels[] = {
      {"red", EntryValue(JoinColor({255, 0, 0}), encoding)},
      {"green", EntryValue(JoinColor({0, 255, 0}), encoding)},
      {"blue", EntryValue(JoinColor({0, 0, 255}), encoding)}};
  std::vector<std::pair<std::string, int>> runs;
  for (int bit = 15; bit >= 0; --bit) {
    std::string name = (black >> bit & 1) != 0 ? "dark" : "unused";
    for (const auto& [channel, word] : channels) {
      if ((word >> bit & 1) != 0 && (black >> bit & 1) == 0) name = channel;
    }
    if (runs.empty() || runs.back().first != name) runs.emplace_back(name, 0);
    ++runs.back().second;
  }
  std::string text;
  for (const auto& [name, count] : runs) {
    text += (text.empty() ? "" : ", ") + name + " " + std::to_string(count);
  }
  return text;
}

// Each row of the README's table of encodings says where the code puts each field.
TEST(EntryEncoding, TheReadmesTableIsWhatTheCodeWrites) {
  std::ifstream readme(TINVAR_README);
  ASSERT_TRUE(readme) << TINVAR_README;
  std::set<std::string> described;
  const std::regex row(R"(^\| (`.*) \| (.*) \| (.*) \|$)");
  bool inTable = false;
  for (std::string line; std::getline(readme, line);) {
    if (line == "| Encoding | Fields, from bit 15 down | Byte order |") inTable = true;
    if (line.empty()) inTable = false;
    std::smatch cells;
    if (!inTable || !std::regex_match(line, cells, row)) continue;
    const std::regex quoted("`([a-z0-9]+)`");
    std::vector<std::string> names;
    const std::string first = cells[1];
    for (auto m = std::sregex_iterator(first.begin(), first.end(), quoted);
         m != std::sregex_iterator(); ++m) {
      names.push_back((*m)[1]);
    }
    const std::string bytes = cells[3];
    for (std::size_t k = 0; k < names.size(); ++k) {
      SCOPED_TRACE(names[k]);
      const std::optional<TEntryEncoding> encoding = EncodingNamed(names[k]);
      ASSERT_TRUE(encoding.has_value());
      EXPECT_EQ(FieldsFromBit15(*encoding), std::string(cells[2]));
      // "low byte first, high byte first" or "low, high": the k-th word is this name's.
      const std::string order =
          k == 0 ? bytes.substr(0, bytes.find(',')) : bytes.substr(bytes.find(", ") + 2);
      EXPECT_EQ(order.rfind(encoding->Bytes == TByteOrder::LowFirst ? "low" : "high", 0), 0u)
          << order;
      described.insert(names[k]);
    }
  }
  for (const TEntryEncoding& encoding : Encodings()) {
    EXPECT_EQ(described.count(EncodingName(encoding)), 1u) << EncodingName(encoding);
  }
}

}  // namespace
