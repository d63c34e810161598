// Undo and redo of every change of the working palette, Snap to file colours, and the
// hints that tell what the file will hold, on the real window.
#include <QAbstractItemModel>
#include <QListView>
#include <QTest>

#include "window_fixture.h"

namespace {

// Drives the main window through its own controls and checks the working palette, menu captions,
// swatches and list lines after undo, redo, snap and hover. Dialog answers are queued in
// TModalSeam before the click or key that opens the dialog, so that order matters. The undo tests
// open a sample first, which gives an empty history and a Loaded() palette to compare with. Plum
// is a colour the file cannot hold exactly, so the snap and hint tests can tell the working colour
// from the stored one.
const TColor Plum = JoinColor({159, 39, 79});

// The click handler is called by hand after both ticks, so it runs once, with both entries already
// set.
void TickOneAndTwo() {
  MainForm->EntryList->SetChecked(1, true);
  MainForm->EntryList->SetChecked(2, true);
  MainForm->EntryListClickCheck();
}

// What the screen shows of entry i: its swatch and its list line.
void ExpectShown(int i, TColor color) {
  // One pixel, 8 right and 8 down from the cell's corner, stands for the whole swatch. Checking it
  // as well as the list line catches a change that reached the palette but was not redrawn.
  EXPECT_EQ(MainForm->SwatchGrid->Canvas().Pixel(CellRect(i).Left + 8, CellRect(i).Top + 8), color)
      << "entry " << i;
  EXPECT_EQ(MainForm->EntryList->Item(i), ListLine(i, color));
}

struct TUndoable {
  // Must match the text after "Undo " in the menu caption exactly, as the test builds the expected
  // caption from it.
  const char* Step;  // the name the Undo item gives it
  std::function<void()> Do;
};

std::vector<TUndoable> UndoableCommands() {
  return {
      {"One color",
       [] {
         TickOneAndTwo();
         TModalSeam::AnswerColor(Plum);
         MainForm->OneColorButton->Click();
       }},
      {"Edit #40",
       [] {
         TModalSeam::AnswerColor(Plum);
         QWidget* image = MainForm->SwatchGrid->WidgetForTesting();
         const QPoint centre(CellRect(40).Left + 6, CellRect(40).Top + 6);
         // Qt delivers a double click as press, release, double click, release, so the whole
         // sequence is sent, not just the third event.
         QTest::mousePress(image, Qt::LeftButton, {}, centre);
         QTest::mouseRelease(image, Qt::LeftButton, {}, centre);
         QTest::mouseDClick(image, Qt::LeftButton, {}, centre);
         QTest::mouseRelease(image, Qt::LeftButton, {}, centre);
       }},
      {"Change RGB channels",
       [] {
         TickOneAndTwo();
         MainForm->ChannelButton->Click();
         MainForm->RedPercentEdit->SetText("49");
         MainForm->RedUpDown->Step(TUpDownDirection::Up);
         MainForm->ApplyButton->Click();
       }},
      {"Cancel all",
       [] {
         TickOneAndTwo();
         TModalSeam::AnswerColor(Plum);
         MainForm->OneColorButton->Click();
         // Needs the colour change before it: on an untouched palette, Cancel all is no step and
         // there would be nothing to undo.
         MainForm->CancelAllItem->Click();
       }},
      {"Snap to file colours",
       [] {
         TickOneAndTwo();
         TModalSeam::AnswerColor(Plum);
         MainForm->OneColorButton->Click();
         // Plum makes the snap a real change, since 159 39 79 becomes 152 36 72.
         MainForm->SnapItem->Click();
       }},
  };
}

using Undo = MainWindowTest;

TEST_F(Undo, EveryChangeIsOneStepThatUndoAndRedoTakeBackAndDoAgainExactly) {
  for (const TUndoable& command : UndoableCommands()) {
    SCOPED_TRACE(command.Step);
    OpenSample();
    command.Do();
    ASSERT_TRUE(MainForm->UndoItem->Enabled());
    EXPECT_EQ(MainForm->UndoItem->Caption(), std::string("Undo ") + command.Step);
    // Copied before undoing, because Working() moves with each step and redo must come back to
    // this exact palette.
    const TPalette after = Doc().Working();
    // Undo to the first step (the command may have made two), checking each redraw.
    std::vector<TPalette> seen{after};
    // Cancel all takes two rounds: the first brings back Plum on entries 1 and 2, the second the
    // palette as opened. Entries 1 and 2 are the ticked ones and 40 is the double-clicked one.
    while (MainForm->UndoItem->Enabled()) {
      MainForm->UndoItem->Click();
      seen.push_back(Doc().Working());
      for (int i : {1, 2, 40}) ExpectShown(i, Doc().Working()[i]);
    }
    EXPECT_EQ(Doc().Working(), Doc().Loaded()) << "back to the palette as opened";
    EXPECT_EQ(MainForm->UndoItem->Caption(), "Undo");
    while (MainForm->RedoItem->Enabled()) MainForm->RedoItem->Click();
    EXPECT_EQ(Doc().Working(), after) << "the exact result again";
    for (int i : {1, 2, 40}) ExpectShown(i, after[i]);
    EXPECT_EQ(MainForm->RedoItem->Caption(), "Redo");
  }
}

TEST_F(Undo, ChangesThatChangeNothingAreNoStepAndANewStepDropsTheRedo) {
  OpenSample();
  MainForm->CancelAllItem->Click();  // nothing to cancel
  TModalSeam::AnswerCancel(TModalKind::ColorDialog);
  bool handled = false;
  MainForm->SwatchGridKeyDown(TKey::Return, {}, handled);  // an edit cancelled
  TModalSeam::AnswerColor(Plum);
  // Calls the handler directly, so the case is tested whatever state the button is in.
  MainForm->OneColorClick();  // nothing ticked
  EXPECT_FALSE(MainForm->UndoItem->Enabled());

  TickOneAndTwo();
  TModalSeam::AnswerColor(Plum);
  MainForm->OneColorButton->Click();
  MainForm->UndoItem->Click();
  EXPECT_TRUE(MainForm->RedoItem->Enabled());
  TModalSeam::AnswerColor(JoinColor({1, 2, 3}));
  // Return edits entry 0 here, which the caption below confirms. The redo of One color must be
  // gone once this edit is recorded.
  MainForm->SwatchGridKeyDown(TKey::Return, {}, handled);
  EXPECT_FALSE(MainForm->RedoItem->Enabled()) << "a new step drops what could be redone";
  EXPECT_EQ(MainForm->UndoItem->Caption(), "Undo Edit #0");
}

TEST_F(Undo, OpenStartsANewHistoryAndSaveLeavesItAlone) {
  OpenSample();
  TickOneAndTwo();
  TModalSeam::AnswerColor(Plum);
  MainForm->OneColorButton->Click();
  TModalSeam::AnswerSave(Folder / "plum.col");
  MainForm->SaveItem->Click();
  EXPECT_TRUE(MainForm->UndoItem->Enabled()) << "saving keeps the history";

  // Nothing is unsaved after the save above, so opening goes ahead without a question. The test
  // never creates this file, so the open fails and the history must survive.
  Open(Folder / "missing.col");
  EXPECT_TRUE(MainForm->UndoItem->Enabled()) << "a failed open changes nothing";
  TModalSeam::Reset();
  OpenSample("lake.col");
  EXPECT_FALSE(MainForm->UndoItem->Enabled());
  EXPECT_EQ(MainForm->UndoItem->Caption(), "Undo");
}

TEST_F(Undo, TheChannelPanelDisablesBothUntilItCloses) {
  OpenSample();
  TickOneAndTwo();
  TModalSeam::AnswerColor(Plum);
  MainForm->OneColorButton->Click();
  MainForm->UndoItem->Click();
  TickOneAndTwo();
  MainForm->ChannelButton->Click();
  EXPECT_FALSE(MainForm->UndoItem->Enabled());
  EXPECT_FALSE(MainForm->RedoItem->Enabled());
  MainForm->RedUpDown->Step(TUpDownDirection::Up);
  // Taken after the arrow step, so it includes whatever the preview changed; undo and redo must
  // leave even that alone.
  const TPalette working = Doc().Working();
  MainForm->UndoClick();  // even called directly, a preview is not a step
  MainForm->RedoClick();
  EXPECT_EQ(Doc().Working(), working);
  MainForm->ChannelCancelButton->Click();
  // The single step was undone before the panel opened, so closing it gives back redo but not
  // undo.
  EXPECT_TRUE(MainForm->RedoItem->Enabled());
  EXPECT_FALSE(MainForm->UndoItem->Enabled());
}

TEST_F(Undo, TheStandardShortcutsUndoAndRedo) {
  OpenSample();
  MainForm->Show();
  QWidget* window = MainForm->WidgetForTesting();
  // Qt runs window shortcuts only in the active window, so without this wait the key presses could
  // do nothing.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  TickOneAndTwo();
  TModalSeam::AnswerColor(Plum);
  MainForm->OneColorButton->Click();
  QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Doc().Working(), Doc().Loaded());
  QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Doc().Working()[1], Plum);
  // Undoes again so that Ctrl+Y has a step to redo; Ctrl+Shift+Z has already used the first one.
  QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(window, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Doc().Working()[2], Plum);
}

TEST_F(Undo, KeepsAThousandStepsAndMore) {
  OpenSample();
  std::vector<TPalette> states{Doc().Working()};
  for (int step = 0; step < 1200; ++step) {
    MainForm->EntryList->SetChecked(step % 256, true);
    MainForm->EntryList->SetChecked((step + 1) % 256, true);
    // The cast keeps the low 8 bits, so step 256 has red 0 again. Neighbouring steps still differ
    // in red, so none of them is dropped as a change of nothing.
    TModalSeam::AnswerColor(JoinColor({static_cast<std::uint8_t>(step), 7, 9}));
    MainForm->OneColorClick();
    states.push_back(Doc().Working());
  }
  for (int back = 1; back <= 1000; ++back) {
    MainForm->UndoClick();
    // states holds 1201 palettes, the opened one first. One step back compares with states[1199],
    // a thousand back with states[200]. ASSERT stops at the first mismatch instead of reporting
    // hundreds.
    ASSERT_EQ(Doc().Working(), states[states.size() - 1 - back]) << back << " steps back";
  }
}

TEST_F(Undo, SnapMakesEveryEntryWhatTheFileWillHold) {
  OpenSample();
  TickOneAndTwo();
  TModalSeam::AnswerColor(Plum);
  MainForm->OneColorButton->Click();
  MainForm->SnapItem->Click();
  // Red and blue drop to a multiple of 8 and green to a multiple of 4: 159 to 152, 39 to 36, 79 to
  // 72.
  EXPECT_EQ(Doc().Working()[1], JoinColor({152, 36, 72}));
  EXPECT_EQ(MainForm->EntryList->Item(2), "\u21162; 152 36 72");
  EXPECT_EQ(Doc().Working()[0], Doc().Loaded()[0]) << "a file's own colours stay";
  TModalSeam::AnswerSave(Folder / "snapped.col");
  MainForm->SaveItem->Click();
  TModalSeam::AnswerOpen(Folder / "snapped.col");
  MainForm->OpenItem->Click();
  // Loaded() now comes from the saved file, so this proves that the snapped colour survives
  // writing and reading unchanged.
  EXPECT_EQ(Doc().Loaded()[1], JoinColor({152, 36, 72})) << "the screen showed the file";
}

using Hints = MainWindowTest;

TEST_F(Hints, SwatchesAndListLinesTellTheEntryAndWhatTheFileWillHold) {
  MainForm->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(MainForm->WidgetForTesting()));
  QTest::mouseMove(MainForm->SwatchGrid->WidgetForTesting(), QPoint(40, 4));
  EXPECT_EQ(MainForm->SwatchGrid->Hint(), "") << "no palette, no hint";
  OpenSample();
  TickOneAndTwo();
  TModalSeam::AnswerColor(Plum);
  MainForm->OneColorButton->Click();

  QTest::mouseMove(MainForm->SwatchGrid->WidgetForTesting(), QPoint(CellRect(2).Left + 3, 5));
  // 159/8, 39/4 and 79/8 give 19, 9 and 9; packed in 5, 6 and 5 bits they make 0x9929, shown low
  // byte first as 2999.
  EXPECT_EQ(MainForm->SwatchGrid->Hint(),
            "#2: 159 39 79\nHEX value in file: 2999\nThe file will hold 152 36 72");
  QTest::mouseMove(MainForm->SwatchGrid->WidgetForTesting(), QPoint(CellRect(17).Left + 3, 5));
  // 0 252 0 packs to 0x07E0 and comes back unchanged, so the line about what the file will hold is
  // left out.
  EXPECT_EQ(MainForm->SwatchGrid->Hint(), "#17: 0 252 0\nHEX value in file: E007");
  QTest::mouseMove(MainForm->SwatchGrid->WidgetForTesting(), QPoint(100, 127));
  EXPECT_EQ(MainForm->SwatchGrid->Hint(), "") << "below the grid";

  auto* view = static_cast<QListView*>(MainForm->EntryList->WidgetForTesting());
  const QModelIndex line = view->model()->index(2, 0);
  // The list gives its hint through the model's tooltip role, and the same text as the accessible
  // description for screen readers.
  EXPECT_EQ(view->model()->data(line, Qt::ToolTipRole).toString().toStdString(),
            EntryHint(2, Plum));
  EXPECT_EQ(view->model()->data(line, Qt::AccessibleDescriptionRole).toString().toStdString(),
            EntryHint(2, Plum));
}

}  // namespace
