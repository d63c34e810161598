// Undo and redo of every change of the working palette, Snap to file colours, and the
// hints that tell what the file will hold, on the real window.
#include <QAbstractItemModel>
#include <QListView>
#include <QTest>

#include "window_fixture.h"

namespace {

// Makes palette edits through the window's own buttons, menu items, mouse and keys, then compares
// WorkingPalette with copies taken earlier, since undo and redo must restore exact values.
// ExpectShown checks that the swatches and the list were redrawn too. Answers for a dialog are
// queued in the modal seam before the action that opens it. Plum is a colour the file cannot hold
// exactly, so rounding to file colours shows up as a change.
const TColor Plum = JoinColor({159, 39, 79});

// Runs the list's click handler once, after both ticks are set, so the window has taken in the
// pair before the next command.
void TickOneAndTwo() {
  Form1->CheckListBox1->SetChecked(1, true);
  Form1->CheckListBox1->SetChecked(2, true);
  Form1->CheckListBox1ClickCheck();
}

// What the screen shows of entry i: its swatch and its list line.
void ExpectShown(int i, TColor color) {
  // Samples a point well inside the cell, away from the edge where borders are drawn.
  EXPECT_EQ(Form1->Image1->Canvas().Pixel(CellRect(i).Left + 8, CellRect(i).Top + 8), color)
      << "entry " << i;
  EXPECT_EQ(Form1->CheckListBox1->Item(i), ListLine(i, color));
}

struct TUndoable {
  const char* Step;  // the name the Undo item gives it
  // Must queue its own dialog answers and leave at least one step to undo.
  std::function<void()> Do;
};

// Step names the last change only. The final two commands recolour entries first, so they leave
// two steps in the history.
std::vector<TUndoable> UndoableCommands() {
  return {
      {"One color",
       [] {
         TickOneAndTwo();
         TModalSeam::AnswerColor(Plum);
         Form1->Button2->Click();
       }},
      {"Edit #40",
       [] {
         TModalSeam::AnswerColor(Plum);
         QWidget* image = Form1->Image1->WidgetForTesting();
         const QPoint centre(CellRect(40).Left + 6, CellRect(40).Top + 6);
         // Press, release, double click, release is the sequence Qt delivers for a real double
         // click.
         QTest::mousePress(image, Qt::LeftButton, {}, centre);
         QTest::mouseRelease(image, Qt::LeftButton, {}, centre);
         QTest::mouseDClick(image, Qt::LeftButton, {}, centre);
         QTest::mouseRelease(image, Qt::LeftButton, {}, centre);
       }},
      {"Change RGB channels",
       [] {
         TickOneAndTwo();
         Form1->Button3->Click();
         Form1->LabeledEdit1->SetText("49");
         Form1->UpDown1->Step(TUpDownDirection::Up);
         // What is typed or stepped in the channel panel is a preview; this button turns it into a
         // step.
         Form1->Button4->Click();
       }},
      {"Cancel all",
       [] {
         TickOneAndTwo();
         TModalSeam::AnswerColor(Plum);
         Form1->Button2->Click();
         Form1->N6->Click();
       }},
      {"Snap to file colours",
       [] {
         // The sample's colours already fit the file, so without Plum there would be nothing to
         // snap and no step.
         TickOneAndTwo();
         TModalSeam::AnswerColor(Plum);
         Form1->Button2->Click();
         Form1->SnapToFileColours1->Click();
       }},
  };
}

using Undo = MainWindowTest;

TEST_F(Undo, EveryChangeIsOneStepThatUndoAndRedoTakeBackAndDoAgainExactly) {
  for (const TUndoable& command : UndoableCommands()) {
    SCOPED_TRACE(command.Step);
    // Opening again starts a new history, so no command sees the steps of the one before. Open
    // also queues the Discard answer for the edits left over.
    OpenSample();
    command.Do();
    ASSERT_TRUE(Form1->Undo1->Enabled());
    EXPECT_EQ(Form1->Undo1->Caption(), std::string("Undo ") + command.Step);
    const TPalette after = WorkingPalette;
    // Undo to the first step (the command may have made two), checking each redraw.
    std::vector<TPalette> seen{after};
    while (Form1->Undo1->Enabled()) {
      Form1->Undo1->Click();
      seen.push_back(WorkingPalette);
      // Entries 1 and 2 are the ticked ones and 40 is the one edited by double click.
      for (int i : {1, 2, 40}) ExpectShown(i, WorkingPalette[i]);
    }
    EXPECT_EQ(WorkingPalette, LoadedPalette) << "back to the palette as opened";
    EXPECT_EQ(Form1->Undo1->Caption(), "Undo");
    while (Form1->Redo1->Enabled()) Form1->Redo1->Click();
    EXPECT_EQ(WorkingPalette, after) << "the exact result again";
    for (int i : {1, 2, 40}) ExpectShown(i, after[i]);
    EXPECT_EQ(Form1->Redo1->Caption(), "Redo");
  }
}

TEST_F(Undo, ChangesThatChangeNothingAreNoStepAndANewStepDropsTheRedo) {
  OpenSample();
  Form1->N6->Click();  // nothing to cancel
  TModalSeam::AnswerCancel(TModalKind::ColorDialog);
  bool handled = false;
  Form1->Image1KeyDown(TKey::Return, {}, handled);  // an edit cancelled
  TModalSeam::AnswerColor(Plum);
  Form1->Button2Click();  // nothing ticked
  EXPECT_FALSE(Form1->Undo1->Enabled());

  TickOneAndTwo();
  TModalSeam::AnswerColor(Plum);
  Form1->Button2->Click();
  Form1->Undo1->Click();
  EXPECT_TRUE(Form1->Redo1->Enabled());
  TModalSeam::AnswerColor(JoinColor({1, 2, 3}));
  // Return edits the focused entry, still 0 here. The colour differs from the one there, so a real
  // step is recorded.
  Form1->Image1KeyDown(TKey::Return, {}, handled);
  EXPECT_FALSE(Form1->Redo1->Enabled()) << "a new step drops what could be redone";
  EXPECT_EQ(Form1->Undo1->Caption(), "Undo Edit #0");
}

TEST_F(Undo, OpenStartsANewHistoryAndSaveLeavesItAlone) {
  OpenSample();
  TickOneAndTwo();
  TModalSeam::AnswerColor(Plum);
  Form1->Button2->Click();
  TModalSeam::AnswerSave(Folder / "plum.col");
  Form1->N3->Click();
  EXPECT_TRUE(Form1->Undo1->Enabled()) << "saving keeps the history";

  Open(Folder / "missing.col");
  EXPECT_TRUE(Form1->Undo1->Enabled()) << "a failed open changes nothing";
  // Clears what the failed open left in the seam, because TearDown reports unexpected dialogs and
  // unused answers.
  TModalSeam::Reset();
  OpenSample("lake.col");
  EXPECT_FALSE(Form1->Undo1->Enabled());
  EXPECT_EQ(Form1->Undo1->Caption(), "Undo");
}

TEST_F(Undo, TheChannelPanelDisablesBothUntilItCloses) {
  OpenSample();
  TickOneAndTwo();
  TModalSeam::AnswerColor(Plum);
  Form1->Button2->Click();
  // Leaves a step to redo, so that Redo being disabled below is the panel's doing.
  Form1->Undo1->Click();
  TickOneAndTwo();
  Form1->Button3->Click();
  EXPECT_FALSE(Form1->Undo1->Enabled());
  EXPECT_FALSE(Form1->Redo1->Enabled());
  Form1->UpDown1->Step(TUpDownDirection::Up);
  const TPalette working = WorkingPalette;
  // Direct calls bypass the disabled menu items, so the handlers must themselves refuse while the
  // panel is open.
  Form1->Undo1Click();  // even called directly, a preview is not a step
  Form1->Redo1Click();
  EXPECT_EQ(WorkingPalette, working);
  Form1->Button5->Click();
  // A recorded step would have dropped the redo, so this also shows that closing with Button5
  // records none.
  EXPECT_TRUE(Form1->Redo1->Enabled());
  EXPECT_FALSE(Form1->Undo1->Enabled());
}

TEST_F(Undo, TheStandardShortcutsUndoAndRedo) {
  OpenSample();
  Form1->Show();
  QWidget* window = Form1->WidgetForTesting();
  // Qt delivers shortcuts only to the active window, so the keys must wait for activation.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  TickOneAndTwo();
  TModalSeam::AnswerColor(Plum);
  Form1->Button2->Click();
  QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(WorkingPalette, LoadedPalette);
  QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(WorkingPalette[1], Plum);
  // Undoes once more so that Ctrl+Y, the second redo shortcut, has something to redo.
  QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(window, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(WorkingPalette[2], Plum);
}

TEST_F(Undo, KeepsAThousandStepsAndMore) {
  OpenSample();
  std::vector<TPalette> states{WorkingPalette};
  for (int step = 0; step < 1200; ++step) {
    Form1->CheckListBox1->SetChecked(step % 256, true);
    Form1->CheckListBox1->SetChecked((step + 1) % 256, true);
    // The cast wraps red at 256, but neighbouring steps still differ, and they share a ticked
    // entry. Every pass therefore changes the palette and adds one step.
    TModalSeam::AnswerColor(JoinColor({static_cast<std::uint8_t>(step), 7, 9}));
    Form1->Button2Click();
    states.push_back(WorkingPalette);
  }
  for (int back = 1; back <= 1000; ++back) {
    Form1->Undo1Click();
    // states holds 1201 palettes, the opened one first. One step back is states[1199] and a
    // thousand back is states[200].
    ASSERT_EQ(WorkingPalette, states[states.size() - 1 - back]) << back << " steps back";
  }
}

TEST_F(Undo, SnapMakesEveryEntryWhatTheFileWillHold) {
  OpenSample();
  TickOneAndTwo();
  TModalSeam::AnswerColor(Plum);
  Form1->Button2->Click();
  Form1->SnapToFileColours1->Click();
  // The file keeps five bits of red and blue and six of green, so 159 drops to 152, 39 to 36 and
  // 79 to 72.
  EXPECT_EQ(WorkingPalette[1], JoinColor({152, 36, 72}));
  EXPECT_EQ(Form1->CheckListBox1->Item(2), "\u21162; 152 36 72");
  EXPECT_EQ(WorkingPalette[0], LoadedPalette[0]) << "a file's own colours stay";
  TModalSeam::AnswerSave(Folder / "snapped.col");
  Form1->N3->Click();
  TModalSeam::AnswerOpen(Folder / "snapped.col");
  Form1->N2->Click();
  EXPECT_EQ(LoadedPalette[1], JoinColor({152, 36, 72})) << "the screen showed the file";
}

using Hints = MainWindowTest;

TEST_F(Hints, SwatchesAndListLinesTellTheEntryAndWhatTheFileWillHold) {
  Form1->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1->WidgetForTesting()));
  QTest::mouseMove(Form1->Image1->WidgetForTesting(), QPoint(40, 4));
  EXPECT_EQ(Form1->Image1->Hint(), "") << "no palette, no hint";
  OpenSample();
  TickOneAndTwo();
  TModalSeam::AnswerColor(Plum);
  Form1->Button2->Click();

  QTest::mouseMove(Form1->Image1->WidgetForTesting(), QPoint(CellRect(2).Left + 3, 5));
  // The kept bits are 19, 9 and 9, packed as 19 * 2048 + 9 * 32 + 9 = 0x9929 and shown low byte
  // first as 2999.
  EXPECT_EQ(Form1->Image1->Hint(),
            "#2: 159 39 79\nHEX value in file: 2999\nThe file will hold 152 36 72");
  QTest::mouseMove(Form1->Image1->WidgetForTesting(), QPoint(CellRect(17).Left + 3, 5));
  // Pure green survives the file unchanged, so the hint has no third line.
  EXPECT_EQ(Form1->Image1->Hint(), "#17: 0 252 0\nHEX value in file: E007");
  QTest::mouseMove(Form1->Image1->WidgetForTesting(), QPoint(100, 127));
  EXPECT_EQ(Form1->Image1->Hint(), "") << "below the grid";

  auto* view = static_cast<QListView*>(Form1->CheckListBox1->WidgetForTesting());
  const QModelIndex line = view->model()->index(2, 0);
  EXPECT_EQ(view->model()->data(line, Qt::ToolTipRole).toString().toStdString(),
            EntryHint(2, Plum));
  // The accessible description carries the same text, so a screen reader gets what the tooltip
  // shows.
  EXPECT_EQ(view->model()->data(line, Qt::AccessibleDescriptionRole).toString().toStdString(),
            EntryHint(2, Plum));
}

}  // namespace
