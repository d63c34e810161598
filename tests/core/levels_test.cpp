// Levels and machines: how a field becomes a channel under each rule and width, colours from
// outside rounded to the nearest level, and the program's files byte for byte the same under
// every levels and every machine.
#include <gtest/gtest.h>

#include "core/levels.h"

#include <fstream>
#include <regex>
#include <set>

#include "core/document/palette_document.h"
#include "core/machines.h"
#include "core/palette_file.h"
#include "temp_folder.h"

namespace {

TEST(Levels, EachRuleWidensEachFieldWidth) {
  const TEntryEncoding md = *EncodingNamed("md");
  const TEntryEncoding pce = *EncodingNamed("pce");
  struct TCase {
    TLevels Levels;
    int Bits;
    TEntryEncoding Encoding;
    std::vector<int> Expected;  // fields 0, 1, the middle, the top
  } cases[] = {
      {TLevels::Shifted, 5, OwnEncoding, {0, 8, 128, 248}},
      {TLevels::Full, 5, OwnEncoding, {0, 8, 132, 255}},
      {TLevels::Full, 6, OwnEncoding, {0, 4, 130, 255}},
      {TLevels::Full, 4, OwnEncoding, {0, 17, 136, 255}},
      {TLevels::Shifted, 3, md, {0, 32, 128, 224}},
      {TLevels::Full, 3, md, {0, 36, 146, 255}},
      {TLevels::Measured, 3, md, {0, 52, 144, 255}},
      {TLevels::Measured, 3, pce, {0, 36, 146, 255}},  // no measure published: full range
      {TLevels::Measured, 5, OwnEncoding, {0, 8, 132, 255}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(LevelsName(c.Levels) + " " + std::to_string(c.Bits) + " bits " +
                 EncodingName(c.Encoding));
    const int middle = 1 << (c.Bits - 1);
    const int top = (1 << c.Bits) - 1;
    EXPECT_EQ((std::vector<int>{LevelOf(0, c.Bits, c.Levels, c.Encoding),
                                LevelOf(1, c.Bits, c.Levels, c.Encoding),
                                LevelOf(middle, c.Bits, c.Levels, c.Encoding),
                                LevelOf(top, c.Bits, c.Levels, c.Encoding)}),
              c.Expected);
  }
}

TEST(Levels, EveryColourOfEveryEncodingComesBackThroughItsLevels) {
  for (const TEntryEncoding& encoding : Encodings()) {
    for (const TLevels levels : AllLevels) {
      for (std::uint32_t word = 0; word < 65536; word += 7) {
        const TColor kept = ValueColor(static_cast<std::uint16_t>(word), encoding);
        ASSERT_EQ(UnlevelledColor(LevelledColor(kept, encoding, levels), encoding, levels), kept)
            << EncodingName(encoding) << " " << LevelsName(levels) << " word " << word;
      }
    }
  }
  // A colour from outside goes to the field of the nearest level: in full range 250 is nearer
  // 247 (30) than 255 (31), where shifting would keep it in 31; 252 is nearer 255.
  EXPECT_EQ(UnlevelledColor(JoinColor({250, 0, 0}), OwnEncoding, TLevels::Full),
            JoinColor({240, 0, 0}));
  EXPECT_EQ(UnlevelledColor(JoinColor({252, 0, 0}), OwnEncoding, TLevels::Full),
            JoinColor({248, 0, 0}));
  // The Mega Drive's measured 87 (2) and 116 (3): 100 is nearer 87, 105 nearer 116.
  EXPECT_EQ(UnlevelledColor(JoinColor({100, 0, 0}), *EncodingNamed("md"), TLevels::Measured),
            JoinColor({64, 0, 0}));
  EXPECT_EQ(UnlevelledColor(JoinColor({105, 0, 0}), *EncodingNamed("md"), TLevels::Measured),
            JoinColor({96, 0, 0}));
  EXPECT_EQ(UnlevelledColor(JoinColor({250, 3, 9}), OwnEncoding, TLevels::Shifted),
            JoinColor({250, 3, 9}));
}

// The codes a fit chooses among: each code shows the colour LevelledColor gives it and comes
// back from that colour; at the program's levels a code shows the colour kept.
TEST(Levels, EachCodeShowsItsLevelledColourAndComesBackFromIt) {
  for (const TEntryEncoding& encoding : Encodings()) {
    for (const TLevels levels : AllLevels) {
      SCOPED_TRACE(EncodingName(encoding) + " " + LevelsName(levels));
      const TShownCodes codes(encoding, levels);
      for (std::uint32_t word = 0; word < 65536; word += 5) {
        const TColor kept = ValueColor(static_cast<std::uint16_t>(word), encoding);
        const TColor shown = codes.Shown(kept);
        ASSERT_EQ(shown, LevelledColor(kept, encoding, levels)) << word;
        ASSERT_TRUE(codes.Shows(shown)) << word;
        ASSERT_EQ(codes.Kept(shown), kept) << word;
        if (levels == TLevels::Shifted) {
          ASSERT_EQ(shown, kept) << word;
        }
      }
    }
  }
  // (0, 181, 0) is what the SNES shows for green 22; (0, 180, 0) no code shows, and it is kept
  // as the field of its nearest level, as a colour from outside is.
  const TShownCodes snes(*EncodingNamed("bgr555le"), TLevels::Full);
  EXPECT_TRUE(snes.Shows(JoinColor({0, 181, 0})));
  EXPECT_EQ(snes.Kept(JoinColor({0, 181, 0})), JoinColor({0, 176, 0}));
  EXPECT_FALSE(snes.Shows(JoinColor({0, 180, 0})));
  EXPECT_EQ(snes.Kept(JoinColor({0, 180, 0})),
            UnlevelledColor(JoinColor({0, 180, 0}), *EncodingNamed("bgr555le"), TLevels::Full));
  EXPECT_FALSE(TShownCodes(OwnEncoding).Shows(JoinColor({0, 181, 0})));
}

TEST(Levels, TheProgramsFileStaysByteForByteUnderEveryLevelsAndMachine) {
  TTempFolder folder;
  std::vector<std::uint8_t> bytes(512);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
  const std::string path = folder.Write("any.col", bytes);
  for (const TLevels levels : AllLevels) {
    TPaletteDocument doc;
    doc.SetView({.Levels = levels});
    doc.OpenOwn(path);
    doc.Save(folder / "saved.col");
    EXPECT_EQ(ReadBytes(folder / "saved.col"), bytes) << LevelsName(levels);
  }
  for (const TMachine& machine : Machines()) {
    TPaletteDocument doc;
    doc.OpenOwn(path);
    doc.SetView(doc.View().On(machine));
    EXPECT_EQ(doc.Commands().View.Matched(), &machine);
    doc.SetView(doc.View().On(Machines()[0]));
    doc.Save(folder / "saved.col");
    EXPECT_EQ(ReadBytes(folder / "saved.col"), bytes) << machine.Name;
  }
}

TEST(Levels, AnEightBitPaletteComesInAndGoesOutAtItsLevels) {
  TTempFolder folder;
  const std::string gpl =
      folder.Write("full.gpl", std::vector<std::uint8_t>{'G', 'I', 'M', 'P', ' ',  'P', 'a', 'l',
                                                         'e', 't', 't', 'e', '\n', '2', '5', '5',
                                                         ' ', '0', ' ', '1', '3',  '2', '\n'});
  TPaletteDocument doc;
  doc.SetView({.Levels = TLevels::Full});
  doc.Import(gpl);
  EXPECT_EQ(doc.Working()[0], JoinColor({248, 0, 128})) << "kept as its fields";
  EXPECT_EQ(doc.SwatchColour(0), JoinColor({255, 0, 132})) << "seen at its levels";
  EXPECT_NE(doc.EntryHintText(0).find("\nShown as 255 0 132 (Full range)"), std::string::npos);
  doc.Export(folder / "again.gpl", TFormat::Gpl);
  const std::vector<std::uint8_t> again = ReadBytes(folder / "again.gpl");
  const std::string text(again.begin(), again.end());
  EXPECT_NE(text.find("255   0 132"), std::string::npos) << text;
  // A colour chosen comes in at its nearest level.
  doc.EditEntry(1, JoinColor({255, 255, 255}));
  EXPECT_EQ(doc.Working()[1], JoinColor({248, 252, 248}));
  EXPECT_EQ(doc.ShownColour(1), JoinColor({255, 255, 255}));
  // Snap takes a colour between two fields (as a gradient makes them) to the one whose level
  // is nearer what is seen: 246 lies between 240 (30, seen 247) and 248 (31, seen 255) and is
  // seen as 253, so it goes to 31, where shifting's rule keeps 30.
  doc.SetView({.Levels = TLevels::Shifted});
  doc.DropColor(2, JoinColor({246, 0, 0}));
  doc.DropColor(3, JoinColor({246, 0, 0}));
  ASSERT_EQ(doc.Working()[2], JoinColor({246, 0, 0}));
  doc.SetTicks({});
  doc.Snap();
  EXPECT_EQ(doc.Working()[2], JoinColor({240, 0, 0}));
  doc.Undo();
  doc.SetView({.Levels = TLevels::Full});
  doc.Snap();
  EXPECT_EQ(doc.Working()[3], JoinColor({248, 0, 0}));
}

}  // namespace

namespace {

// The README's table of machines says what the code sets: each name and layer, its banks
// (and where they begin), colour 0 and levels.
TEST(Machines, TheReadmesTableIsWhatTheCodeSets) {
  std::ifstream readme(TINVAR_README);
  ASSERT_TRUE(readme) << TINVAR_README;
  const std::regex row(
      R"(^\| .* \(`([a-z]+)`\) \| ([^|]*) \| [^|]* \| ([^|]*) \| ([^|]*) \| ([^|]*) \| .* \|$)");
  const std::regex layerName(R"(\(`([a-z]+)`\))");
  std::set<const TMachine*> named;
  std::string line;
  while (std::getline(readme, line)) {
    std::smatch cells;
    if (!std::regex_match(line, cells, row)) continue;
    const std::string layerCell = cells[2];
    std::smatch layer;
    const bool layered = std::regex_search(layerCell, layer, layerName);
    const TMachine* machine = MachineNamed(cells[1], layered ? layer[1].str() : "");
    ASSERT_NE(machine, nullptr) << line;
    EXPECT_EQ(std::string(machine->Layer), layered ? layer[1].str() : "") << line;
    named.insert(machine);
    const std::string banks = cells[3];
    const TBankLayout& b = machine->Banks;
    const std::string expected =
        b.None() ? "none" : std::to_string(b.Banks) + " \u00D7 " + std::to_string(b.Colours);
    EXPECT_EQ(banks.substr(0, expected.size()), expected) << line;
    const std::string from = std::to_string(b.First) + "\u2013";
    if (b.First != 0) {
      EXPECT_NE(banks.find("entries " + from), std::string::npos) << line;
    }
    const std::string zero = cells[4];
    EXPECT_EQ(zero, b.None() ? "\u2014" : b.ReserveZero ? "transparent" : "drawn") << line;
    std::string levels = LevelsTitle(machine->Levels);
    levels[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(levels[0])));
    EXPECT_EQ(cells[5].str(), levels) << line;
  }
  EXPECT_EQ(named.size(), Machines().size());
}

}  // namespace
