#include "core/machine_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The view the settings keep comes back whole, and words that name nothing are said.
TEST(MachineView, TheWordsReadBackAndWhatIsWrongIsNamed) {
  const TMachine* sprites = MachineNamed("snes", "sprites");
  // The plain display's settings are the program's own: read back they name it.
  const TMachineView plain = TMachineView{}.On(Machines()[0]);
  const std::vector<TMachineView> views = {
      plain,
      {sprites, sprites->Encoding, sprites->Banks, {8, 16}, sprites->Levels},
      {nullptr, *EncodingNamed("md"), {8, 4, true}, {16, 16}, TLevels::Full},
      {nullptr, OwnEncoding, {1, 16, false, 240}, {}, TLevels::Measured},
  };
  for (const TMachineView& view : views) {
    std::string why;
    EXPECT_EQ(MachineViewFromWords(MachineViewWords(view), why), view);
    EXPECT_EQ(why, "");
  }
  // A look taken for a moment is not kept.
  TMachineView looked = views[1];
  looked.Vision = TVision::Tritanopia;
  looked.FileColours = true;
  EXPECT_EQ(MachineViewWords(looked), MachineViewWords(views[1]));
  std::string why;
  const TMachineView read = MachineViewFromWords(
      {{"encoding", "rgb888"}, {"banks", "16x17"}, {"levels", "full"}, {"tile", "8x0"}}, why);
  EXPECT_EQ(read, (TMachineView{nullptr, OwnEncoding, NoBanks, {}, TLevels::Full}));
  EXPECT_EQ(why, "tile=8x0, encoding=rgb888, banks=16x17");
  why.clear();
  EXPECT_EQ(MachineViewFromWords({{"machine", "snes"}, {"layer", "window"}}, why), TMachineView{});
  EXPECT_EQ(why, "machine=snes");
  why.clear();
  MachineViewFromWords({{"banks", "16x16"}, {"first", "16"}}, why);
  EXPECT_EQ(why, "first=16") << "banks past entry 255";
}

// Every choice of the View menu makes the view it names: chosen, its item is checked and no
// other of its group, whatever view it was chosen from; choosing another setting leaves the
// others of the view as they were.
TEST(MachineView, EachChoiceChecksItselfAloneAndChangesOnlyItsSetting) {
  const TMachine* gba = MachineNamed("gba", "sprites");
  const std::vector<TMachineView> from = {
      {},
      TMachineView{}.On(*gba),
      {nullptr,
       *EncodingNamed("bgr444be"),
       {8, 4, true, 16},
       {16, 16},
       TLevels::Measured,
       TVision::Deuteranopia,
       true},
  };
  for (const TViewGroup group : {TViewGroup::Encoding, TViewGroup::Vision, TViewGroup::Banks,
                                 TViewGroup::Tile, TViewGroup::Levels, TViewGroup::Machine}) {
    const std::vector<TViewChoice> choices = ViewChoices(group);
    ASSERT_GT(choices.size(), 1u);
    for (const TMachineView& start : from) {
      for (std::size_t k = 0; k < choices.size(); ++k) {
        SCOPED_TRACE(choices[k].Caption);
        const TMachineView chosen = choices[k].Chosen(start);
        for (std::size_t other = 0; other < choices.size(); ++other) {
          EXPECT_EQ(choices[other].Checked(chosen), other == k) << choices[other].Caption;
        }
        if (group != TViewGroup::Vision) {
          EXPECT_EQ(chosen.Vision, start.Vision);
        }
        if (group != TViewGroup::Tile) {
          EXPECT_EQ(chosen.Tile, start.Tile);
        }
        EXPECT_EQ(chosen.FileColours, start.FileColours);
        if (group == TViewGroup::Banks) {
          EXPECT_EQ(chosen.Banks.ReserveZero, start.Banks.ReserveZero && !chosen.Banks.None());
        }
      }
    }
  }
  // The GBA's backgrounds and sprites share their settings: the choice tells them apart.
  EXPECT_EQ(TMachineView{}.On(*gba).Matched(), gba);
  EXPECT_EQ(TMachineView{}.On(*MachineNamed("gba")).Matched(), MachineNamed("gba"));
  // Colour 0 is reserved only where a bank has colours to spare; the file colours toggle.
  const TViewChoice reserve = ReserveZeroChoice();
  const TMachineView snes = TMachineView{}.On(*MachineNamed("snes"));
  EXPECT_NE(reserve.Checked(reserve.Chosen(snes)), snes.Banks.ReserveZero);
  EXPECT_EQ(reserve.Chosen(TMachineView{}), TMachineView{}) << "no banks";
  const TViewChoice fileColours = FileColoursChoice();
  EXPECT_TRUE(fileColours.Checked(fileColours.Chosen({})));
  EXPECT_EQ(fileColours.Chosen(fileColours.Chosen({})), TMachineView{});
}

// The words of a machine are those of a console alone: the plain display's are the program's
// own, which a .bin is never taken for without a word.
TEST(MachineView, MachineWordsAreAConsolesOnly) {
  EXPECT_EQ(TMachineView{}.MachineWords(), std::nullopt);
  EXPECT_EQ(TMachineView{}.On(Machines()[0]).MachineWords(), std::nullopt);
  const TMachineView md = TMachineView{}.On(*MachineNamed("md"));
  EXPECT_EQ(md.MachineWords(), *EncodingNamed("md"));
  TMachineView changed = md;
  changed.Levels = TLevels::Shifted;
  EXPECT_EQ(changed.Matched(), nullptr) << "the Mega Drive's settings no longer hold";
  EXPECT_EQ(changed.MachineWords(), std::nullopt);
}

// The machine and the words are said whenever either is not the program's own.
TEST(MachineView, TheStatusSaysTheMachineAndWordsThatAreNotTheProgramsOwn) {
  const TMachineView snes = TMachineView{}.On(*MachineNamed("snes"));
  TMachineView snesInOwnWords = snes;
  snesInOwnWords.Encoding = OwnEncoding;
  TMachineView plainInOthers = TMachineView{}.On(Machines()[0]);
  plainInOthers.Encoding = *EncodingNamed("bgr444be");
  const std::pair<TMachineView, std::string> cases[] = {
      {TMachineView{}, ""},
      {TMachineView{}.On(Machines()[0]), ""},
      {snes, "SNES backgrounds, in BGR555, low byte first words"},
      {snesInOwnWords, "SNES backgrounds, in RGB565, low byte first words"},
      {plainInOthers, "In BGR444, high byte first words"},
      {TMachineView{}.On(*MachineNamed("md")),
       "Mega Drive / Genesis, in Mega Drive BGR333, high byte first words"},
  };
  for (const auto& [view, text] : cases) EXPECT_EQ(WordsStatusText(view), text);
}

}  // namespace
