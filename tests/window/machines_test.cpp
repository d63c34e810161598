// View › Levels and View › Machine in the window: the swatches and the colour dialog at the
// levels chosen with the palette unchanged, and a machine setting the encoding, the banks and
// the levels at once, its check following them.
#include <QTest>

#include <filesystem>
#include <fstream>

#include "framework/dispatch.h"
#include "window_fixture.h"

namespace {

using MachinesInTheWindow = MainWindowTest;

void DoubleClick(int entry) {
  const TRect cell = CellRect(entry);
  const QPoint at(cell.Left + 8, cell.Top + 8);
  QWidget* grid = MainForm->SwatchGrid->WidgetForTesting();
  QTest::mousePress(grid, Qt::LeftButton, {}, at);
  QTest::mouseRelease(grid, Qt::LeftButton, {}, at);
  QTest::mouseDClick(grid, Qt::LeftButton, {}, at);
  QTest::mouseRelease(grid, Qt::LeftButton, {}, at);
}

TColor SwatchAt(int entry) {
  const TRect cell = CellRect(entry);
  return MainForm->SwatchGrid->Canvas().Pixel(cell.Left + 8, cell.Top + 8);
}

TEST_F(MachinesInTheWindow, LevelsShowTheFieldsScaledAndTheDialogStartsThere) {
  OpenSample();
  const TColor kept = Doc().Working()[31];  // (224, 0, 248)
  const TColor full = LevelledColor(kept, OwnEncoding, TLevels::Full);
  ASSERT_EQ(full, JoinColor({230, 0, 255}));
  const std::string line = MainForm->EntryList->Item(31);
  EXPECT_TRUE(MainForm->LevelsItems[0]->Checked());
  MainForm->LevelsItems[1]->Click();  // Full range
  EXPECT_TRUE(MainForm->LevelsItems[1]->Checked());
  EXPECT_EQ(SwatchAt(31), full);
  EXPECT_EQ(MainForm->EntryList->Item(31), "\u211631; 230 0 255") << "the list reads the swatch";
  EXPECT_NE(MainForm->EntryList->Item(31), line);
  EXPECT_FALSE(Doc().Modified());
  EXPECT_FALSE(MainForm->UndoItem->Enabled());
  // The colour dialog starts from the colour seen, and a colour chosen comes in at its level.
  TModalSeam::AnswerCancel(TModalKind::ColorDialog);
  DoubleClick(31);
  EXPECT_EQ(MainForm->ColorDialog.Color, full);
  EXPECT_FALSE(Doc().Modified()) << "cancelled";
  TModalSeam::AnswerColor(JoinColor({250, 0, 0}));
  DoubleClick(31);
  EXPECT_EQ(Doc().Working()[31], JoinColor({240, 0, 0})) << "250 is nearest the level of 30";
  MainForm->LevelsItems[0]->Click();
  EXPECT_EQ(SwatchAt(31), JoinColor({240, 0, 0}));
}

TEST_F(MachinesInTheWindow, AMachineSetsTheEncodingTheBanksAndTheLevelsAtOnce) {
  OpenSample();
  EXPECT_TRUE(MainForm->MachineItems[0]->Checked()) << "a plain display at first";
  ChooseMachineAt(7);  // Mega Drive / Genesis, its colours converted
  EXPECT_EQ(Doc().Encoding(), *EncodingNamed("md"));
  EXPECT_EQ(Doc().Banks(), (TBankLayout{4, 16, true}));
  EXPECT_EQ(Doc().Levels(), TLevels::Measured);
  EXPECT_TRUE(MainForm->MachineItems[7]->Checked());
  EXPECT_TRUE(MainForm->BankItems[3]->Checked());
  EXPECT_TRUE(MainForm->ReserveZeroItem->Checked());
  EXPECT_TRUE(MainForm->LevelsItems[2]->Checked());
  EXPECT_TRUE(Doc().Modified()) << "the palette is in other words than its file";
  // Another setting no machine has: no machine is checked.
  MainForm->LevelsItems[1]->Click();
  for (TMenuItem* item : MainForm->MachineItems) EXPECT_FALSE(item->Checked());
  // The GBA's backgrounds and sprites share their settings: the one chosen stays checked.
  ChooseMachineAt(4);
  EXPECT_TRUE(MainForm->MachineItems[4]->Checked());
  EXPECT_FALSE(MainForm->MachineItems[3]->Checked());
  ChooseMachineAt(0);
  EXPECT_EQ(Doc().Encoding(), OwnEncoding);
  EXPECT_TRUE(Doc().Banks().None());
  EXPECT_EQ(Doc().Levels(), TLevels::Shifted);
}

// A machine kept from an earlier session never changes how a .col is read: it opens in the
// program's own words, saying so and showing both, and a save of no edit leaves it as it was,
// whatever machine is chosen after.
TEST_F(MachinesInTheWindow, AMachineChosenBeforeNeverRereadsOrRewritesAFile) {
  const std::size_t snes = static_cast<std::size_t>(MachineNamed("snes") - Machines().data());
  ChooseMachineAt(snes);  // nothing open: no question
  std::vector<std::uint8_t> bytes = SampleBytes();
  bytes[0] = 0xC1;  // entry 0 is (48, 56, 8) in RGB565
  bytes[1] = 0x31;
  const std::string dune = Folder.Write("dune.col", bytes);
  Open(dune);
  EXPECT_EQ(Doc().Working()[0], BytesColor(0xC1, 0x31, OwnEncoding));
  EXPECT_EQ(MainForm->EntryList->Item(0), "\u21160; 49 57 8") << "at the SNES's full range";
  ASSERT_EQ(TModalSeam::Boxes().size(), 1u);
  EXPECT_EQ(TModalSeam::Boxes()[0].Text,
            "dune.col holds RGB565, low byte first words: the palette is now in them, no longer "
            "in the SNES's BGR555, low byte first.");
  EXPECT_EQ(MainForm->WordsStatus->Caption(), "SNES backgrounds, in RGB565, low byte first words");
  EXPECT_FALSE(Doc().Modified());
  ChooseMachineAt(0);  // the same words: nothing to ask
  EXPECT_EQ(MainForm->WordsStatus->Caption(), "");
  EXPECT_FALSE(Doc().Modified());
  TModalSeam::AnswerSave(dune);
  MainForm->SaveItem->Click();
  EXPECT_EQ(ReadBytes(dune), bytes);
}

// With a file's palette shown, another machine's words are the user's choice: its colours
// converted (a step of undo that takes the machine back too), or its bytes read again in
// them, which the list of recent files keeps with the file; Cancel changes nothing.
TEST_F(MachinesInTheWindow, AnotherMachinesWordsConvertOrReadTheFileAgain) {
  const std::size_t snes = static_cast<std::size_t>(MachineNamed("snes") - Machines().data());
  const TEntryEncoding bgr555 = Machines()[snes].Encoding;
  const std::string sea = OpenSample();
  const TPalette own = Doc().Working();
  TModalSeam::AnswerChoice(std::nullopt);
  MainForm->MachineItems[snes]->Click();
  ASSERT_EQ(TModalSeam::Boxes().size(), 1u);
  EXPECT_EQ(TModalSeam::Boxes()[0].Text,
            "sea.col is read in RGB565, low byte first words. Convert its colours to BGR555, "
            "low byte first words (a step of undo), or read its bytes again as BGR555, low byte "
            "first words?");
  EXPECT_TRUE(MainForm->MachineItems[0]->Checked()) << "cancelled";
  EXPECT_EQ(Doc().Encoding(), OwnEncoding);

  ChooseMachineAt(snes, 0);
  EXPECT_EQ(Doc().Encoding(), bgr555);
  EXPECT_TRUE(Doc().Modified());
  EXPECT_EQ(MainForm->UndoItem->Caption(), "Undo Convert to BGR555, low byte first");
  MainForm->UndoItem->Click();
  EXPECT_TRUE(MainForm->MachineItems[0]->Checked());
  EXPECT_EQ(Doc().Working(), own);
  EXPECT_FALSE(Doc().Modified());

  ChooseMachineAt(snes, 1);
  EXPECT_EQ(Doc().Encoding(), bgr555);
  EXPECT_EQ(Doc().Working()[1], BytesColor(1, 254, bgr555));
  EXPECT_FALSE(Doc().Modified());
  EXPECT_EQ(MainForm->WordsStatus->Caption(), "SNES backgrounds, in BGR555, low byte first words");
  // Opened again on the plain display, the file is read in the words named for it.
  ChooseMachineAt(0, 0);
  TModalSeam::AnswerQuestion(TSaveChangesAnswer::Discard);
  MainForm->OpenRecent(sea);
  EXPECT_EQ(Doc().Encoding(), bgr555);
  EXPECT_EQ(Doc().Working()[1], BytesColor(1, 254, bgr555));
  EXPECT_FALSE(Doc().Modified());
}

// File › New starts a black palette on the machine chosen, named for no file.
TEST_F(MachinesInTheWindow, NewStartsABlackPaletteOnTheMachineChosen) {
  const std::size_t md = static_cast<std::size_t>(MachineNamed("md") - Machines().data());
  ChooseMachineAt(md);
  MainForm->NewItem->Click();
  EXPECT_TRUE(Doc().PaletteShown());
  EXPECT_EQ(Doc().Working(), TPalette{});
  EXPECT_EQ(Doc().Encoding(), *EncodingNamed("md"));
  EXPECT_EQ(MainForm->Caption(), "Tinvar untitled");
  EXPECT_TRUE(MainForm->SaveItem->Enabled());
  EXPECT_FALSE(Doc().Modified());
  TModalSeam::AnswerCancel(TModalKind::SaveDialog);
  MainForm->SaveItem->Click();
  EXPECT_EQ(TModalSeam::ProposedNames().back(), "untitled.bin");
}

}  // namespace
