// Ticking by button and by swatch, the double-click edit, One color, Cancel all and the
// right-click information, driven with real Qt mouse events on the image.
#include <QTest>

#include "window_fixture.h"

namespace {

// The border colour of a ticked entry. The tests read it at the top left corner pixel of a swatch,
// while the pixels further in keep the entry's own colour.
constexpr TColor HighlightPen = 0x0022AABB;
const TColor Brick = JoinColor({200, 100, 50});

// The middle of entry i's swatch, in image coordinates.
QPoint Centre(int index) {
  const TRect cell = CellRect(index);
  return {cell.Left + 6, cell.Top + 6};
}

// QTest delivers the events before it returns, so the handlers have already run when this comes
// back. An answer for a dialog must therefore be queued before the click that opens it.
void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  QTest::mouseClick(MainForm->SwatchGrid->WidgetForTesting(), button, {}, at);
}

// What Qt delivers for a double click: press, release, double click, release.
void DoubleClick(QPoint first, QPoint second) {
  QTest::mousePress(MainForm->SwatchGrid->WidgetForTesting(), Qt::LeftButton, {}, first);
  QTest::mouseRelease(MainForm->SwatchGrid->WidgetForTesting(), Qt::LeftButton, {}, first);
  QTest::mouseDClick(MainForm->SwatchGrid->WidgetForTesting(), Qt::LeftButton, {}, second);
  QTest::mouseRelease(MainForm->SwatchGrid->WidgetForTesting(), Qt::LeftButton, {}, second);
}

// Counts the ticks in the list, not the borders on the image; the tests check borders separately,
// by pixel.
int TickedCount() {
  int ticked = 0;
  for (int i = 0; i < PaletteSize; ++i) ticked += MainForm->EntryList->Checked(i);
  return ticked;
}

using Selection = MainWindowTest;

TEST_F(Selection, SelectAllAndDeselectAllTickEveryLineAndKeepTheirCaptionAcrossRedraws) {
  OpenSample();
  MainForm->SelectAllButton->Click();
  EXPECT_EQ(TickedCount(), 256);
  EXPECT_EQ(MainForm->SelectAllButton->Caption(), "Deselect all");
  EXPECT_TRUE(MainForm->OneColorButton->Enabled());
  EXPECT_EQ(MainForm->SwatchGrid->Canvas().Pixel(CellRect(255).Left, CellRect(255).Top),
            HighlightPen);

  MainForm->CancelAllItem->Click();  // a redraw unticks everything but leaves the button as it was
  EXPECT_EQ(TickedCount(), 0);
  EXPECT_EQ(MainForm->SelectAllButton->Caption(), "Deselect all");
  EXPECT_TRUE(MainForm->OneColorButton->Enabled());

  // The button follows its caption, not the ticks: with nothing ticked it still reads "Deselect
  // all", so this click deselects and only then turns the caption back and disables One color.
  MainForm->SelectAllButton->Click();
  EXPECT_EQ(TickedCount(), 0);
  EXPECT_EQ(MainForm->SelectAllButton->Caption(), "Select all");
  EXPECT_FALSE(MainForm->OneColorButton->Enabled());

  OpenSample("again.col");
  EXPECT_EQ(MainForm->SelectAllButton->Caption(), "Select all");
}

TEST_F(Selection, ClickingASwatchTogglesItsEntry) {
  OpenSample();
  Click(Centre(33));
  EXPECT_TRUE(MainForm->EntryList->Checked(33));
  EXPECT_EQ(Pixel(CellRect(33).Left, CellRect(33).Top), HighlightPen);
  // The second tick is what enables Channel. Unticking 33 leaves 34 as the only tick, and one is
  // not enough.
  Click(Centre(34));
  EXPECT_TRUE(MainForm->ChannelButton->Enabled());
  Click(Centre(33));
  EXPECT_FALSE(MainForm->EntryList->Checked(33));
  EXPECT_FALSE(MainForm->ChannelButton->Enabled());
}

TEST_F(Selection, DoubleClickClicksFirstThenEditsTheEntryUnderTheFirstPress) {
  OpenSample();
  Click(Centre(8));  // one tick that the double click must clear
  // Queued before the double click because its dialog opens while the events are being delivered.
  TModalSeam::AnswerCancel(TModalKind::ColorDialog);
  // The presses differ by 5 pixels so that LastPressX shows which of them was recorded last. The
  // first press also ticks entry 3, which makes two ticks with entry 8 and enables One color.
  DoubleClick(Centre(3), Centre(3) + QPoint(5, 0));

  EXPECT_EQ(MainForm->ColorDialog.Color, Doc().Working()[3]) << "opened on the first press's entry";
  EXPECT_EQ(MainForm->LastPressX, Centre(3).x() + 5) << "the second press is recorded afterwards";
  EXPECT_EQ(TickedCount(), 0);
  EXPECT_EQ(Pixel(CellRect(3).Left, CellRect(3).Top), Doc().Working()[3]) << "redrawn on cancel";
  EXPECT_EQ(Pixel(CellRect(8).Left, CellRect(8).Top), Doc().Working()[8]);
  EXPECT_TRUE(MainForm->OneColorButton->Enabled())
      << "ticks 8 and 3 enabled it; the edit runs no highlight pass";

  // The same edit, now confirmed: the working palette changes and the loaded one must not.
  TModalSeam::AnswerColor(Brick);
  DoubleClick(Centre(3), Centre(3));
  EXPECT_EQ(Doc().Working()[3], Brick);
  EXPECT_NE(Doc().Loaded()[3], Brick);
  EXPECT_EQ(Pixel(CellRect(3).Left + 4, CellRect(3).Top + 4), Brick);
  // Blue 50 is the telling channel: cut to five bits it would read 48, as 50 / 8 is 6 and 6 * 8 is
  // 48.
  EXPECT_EQ(MainForm->EntryList->Item(3), "\u21163; 200 100 50") << "all eight bits are kept";

  Click(Centre(9));  // a plain click after a double click is a click again
  EXPECT_TRUE(MainForm->EntryList->Checked(9));
}

TEST_F(Selection, OneColorSetsTheTickedEntriesOnly) {
  OpenSample();
  Click(Centre(1));
  Click(Centre(2));
  TModalSeam::AnswerColor(Brick);
  MainForm->OneColorButton->Click();

  EXPECT_EQ(Doc().Working()[1], Brick);
  EXPECT_EQ(Doc().Working()[2], Brick);
  EXPECT_EQ(Doc().Working()[0], Doc().Loaded()[0]);
  EXPECT_EQ(Doc().Working()[3], Doc().Loaded()[3]);
  EXPECT_EQ(TickedCount(), 0);
  EXPECT_TRUE(MainForm->OneColorButton->Enabled()) << "a redraw keeps the group buttons";

  // The redraw cleared the ticks but left the button enabled, so the command can run with an empty
  // selection. It must then change no entry, not even the two set before.
  TModalSeam::AnswerColor(0x00FF00);  // nothing ticked now: colours stay
  MainForm->OneColorButton->Click();
  EXPECT_EQ(Doc().Working()[1], Brick);
  EXPECT_EQ(Doc().Working()[0], Doc().Loaded()[0]);

  TModalSeam::AnswerSave(Folder / "brick.col");
  MainForm->SaveItem->Click();
  // Entry 1 takes bytes 2 and 3. 200, 100 and 50 cut to 5, 6 and 5 bits are 25, 25 and 6, packed
  // as 0xCB26; the low byte comes first in the file, hence 26 then CB.
  const auto saved = ReadBytes(Folder / "brick.col");
  ASSERT_EQ(saved.size(), 512u);
  EXPECT_EQ(saved[2], 0x26);
  EXPECT_EQ(saved[3], 0xCB);
}

TEST_F(Selection, TheColourDialogRemembersItsColour) {
  OpenSample();
  EXPECT_EQ(MainForm->ColorDialog.Color, 0) << "black at first";
  EXPECT_EQ(MainForm->ColorDialog.FirstCustomColor, 0x101010);
  Click(Centre(1));
  Click(Centre(2));
  TModalSeam::AnswerColor(Brick);
  MainForm->OneColorButton->Click();
  EXPECT_EQ(MainForm->ColorDialog.Color, Brick);

  // The edit puts the entry's colour into the dialog before it opens, so even a cancelled dialog
  // leaves that colour behind.
  TModalSeam::AnswerCancel(TModalKind::ColorDialog);
  DoubleClick(Centre(40), Centre(40));
  EXPECT_EQ(MainForm->ColorDialog.Color, Doc().Working()[40])
      << "the edited entry's, though cancelled";

  // The double click's redraw cleared the ticks, so both are set again. One color does not preset
  // the dialog from them: that would give Brick, the colour entries 1 and 2 now have, instead of
  // entry 40's.
  Click(Centre(1));
  Click(Centre(2));
  TModalSeam::AnswerCancel(TModalKind::ColorDialog);
  MainForm->OneColorButton->Click();
  EXPECT_EQ(MainForm->ColorDialog.Color, Doc().Working()[40]);
}

TEST_F(Selection, CancelAllRestoresTheLoadedColours) {
  OpenSample();
  MainForm->SelectAllButton->Click();
  TModalSeam::AnswerColor(Brick);
  MainForm->OneColorButton->Click();
  ASSERT_EQ(Doc().Working()[200], Brick);

  // The working colours, the swatches and the list lines must all go back together, so each of the
  // three is checked.
  MainForm->CancelAllItem->Click();
  EXPECT_EQ(Doc().Working(), Doc().Loaded());
  EXPECT_EQ(Pixel(CellRect(200).Left, CellRect(200).Top), Doc().Loaded()[200]);
  // Entry 17 is E0 07 in the file, the word 0x07E0 once the low byte is put first: green is 63 of
  // 63, and 63 * 4 gives 252.
  EXPECT_EQ(MainForm->EntryList->Item(17), "\u211617; 0 252 0");
}

TEST_F(Selection, RightClickTellsTheEntrysBytesInFileOrder) {
  OpenSample();
  Click(Centre(17), Qt::RightButton);
  // Edits entry 3 without saving. The second box must show the bytes the new colour would have in
  // a file, so the information comes from the working palette and not from the file opened.
  TModalSeam::AnswerColor(Brick);
  DoubleClick(Centre(3), Centre(3));
  Click(Centre(3), Qt::RightButton);

  ASSERT_EQ(TModalSeam::Boxes().size(), 2u);
  EXPECT_EQ(TModalSeam::Boxes()[0].Kind, TModalKind::Message);
  EXPECT_EQ(TModalSeam::Boxes()[0].Text, "#17,HEX value in file: E007");
  EXPECT_EQ(TModalSeam::Boxes()[1].Text, "#3,HEX value in file: 26CB");
  EXPECT_EQ(TickedCount(), 0) << "a right click ticks nothing";
}

TEST_F(Selection, TheImageIgnoresClicksBeforeAPaletteAndOutsideTheGrid) {
  // No answers are queued: any dialog here would fail the test.
  for (const QPoint at : {QPoint(40, 40), QPoint(510, 120), QPoint(5, 127), QPoint(513, 129)}) {
    Click(at);
    Click(at, Qt::RightButton);
    DoubleClick(at, at);
    EXPECT_EQ(MainForm->LastPressX, at.x());
    EXPECT_EQ(MainForm->LastPressY, at.y());
    // Only the first point, (40, 40), meets a window without a palette. The sample opened here
    // stays for the other three, which test positions outside the grid.
    if (!Doc().PaletteShown()) OpenSample();
  }
  EXPECT_TRUE(TModalSeam::Boxes().empty());
  EXPECT_EQ(TickedCount(), 0);
}

}  // namespace
