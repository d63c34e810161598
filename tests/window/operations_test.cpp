// The Edit commands on ticked entries, copy and paste, and colours dropped on a swatch, on
// the real window: each changes exactly the ticked entries, is one step of undo, and ends in
// the redraw.
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>

#include "core/palette_ops.h"
#include "framework/clipboard.h"
#include "window_fixture.h"

namespace {

// Ticks add to those already set: Tick({4}), Tick({5}) and Tick({6}) in turn leave three entries
// ticked. The handler runs once, after the last tick, so it sees the whole set.
void Tick(std::initializer_list<int> entries) {
  for (const int i : entries) MainForm->EntryList->SetChecked(i, true);
  MainForm->EntryListClickCheck();
}

// Reads 8 pixels in from the cell's corner, because the corner itself changes colour when the
// entry is ticked.
TColor Shown(int i) {
  return MainForm->SwatchGrid->Canvas().Pixel(CellRect(i).Left + 8, CellRect(i).Top + 8);
}

// Inside this namespace the name hides the global TOperation, which has to be written
// ::TOperation. Name must match the command's undo caption after "Undo ", and Item is resolved
// against MainForm only when a case runs.
struct TOperation {
  const char* Name;
  TMenuItem* TMainWindow::*Item;
  std::vector<int> Ticked;
  std::function<void(TPalette&, std::span<const int>)> Expected;
};

using Operations = MainWindowTest;

TEST_F(Operations, EachChangesTheTickedEntriesAsOneStepAndEndsInTheRedraw) {
  // Expected is the core function itself, so these cases check what the menu passes to it and what
  // the window does after, not the arithmetic. Swap can share ReverseEntries because reversing two
  // entries exchanges them.
  const TOperation operations[] = {
      {"Gradient (RGB)", &TMainWindow::GradientRgbItem, {3, 9, 40, 41}, GradientRgb},
      {"Gradient (perceptual)",
       &TMainWindow::GradientPerceptualItem,
       {0, 100, 200},
       GradientPerceptual},
      {"Sort by lightness", &TMainWindow::SortByLightnessItem, {1, 17, 30, 200}, SortByLightness},
      {"Sort by hue", &TMainWindow::SortByHueItem, {1, 17, 30, 200}, SortByHue},
      {"Reverse", &TMainWindow::ReverseItem, {2, 3, 250}, ReverseEntries},
      {"Swap", &TMainWindow::SwapItem, {0, 255}, ReverseEntries},
  };
  for (const TOperation& operation : operations) {
    SCOPED_TRACE(operation.Name);
    // The case before ends with its operation redone, so each one opens the sample afresh.
    OpenSample();
    for (const int i : operation.Ticked) MainForm->EntryList->SetChecked(i, true);
    MainForm->EntryListClickCheck();
    const TPalette before = Doc().Working();
    TPalette expected = before;
    operation.Expected(expected, operation.Ticked);
    // Without this, a command that does nothing would pass whenever the sample's colours happened
    // to be in the expected order already.
    ASSERT_NE(expected, before) << "the case must change something";

    TMenuItem* item = MainForm->*operation.Item;
    ASSERT_TRUE(item->Enabled());
    item->Click();
    // Comparing whole palettes also proves that the unticked entries kept their colours.
    EXPECT_EQ(Doc().Working(), expected);
    for (const int i : operation.Ticked) {
      EXPECT_EQ(Shown(i), expected[i]) << "entry " << i;
      EXPECT_EQ(MainForm->EntryList->Item(i), ListLine(i, expected[i]));
      EXPECT_FALSE(MainForm->EntryList->Checked(i)) << "the redraw unticks";
    }
    EXPECT_EQ(MainForm->UndoItem->Caption(), std::string("Undo ") + operation.Name);
    // One click must bring back the whole palette, and one more must restore the whole result; an
    // operation recorded entry by entry would fail here.
    MainForm->UndoItem->Click();
    EXPECT_EQ(Doc().Working(), before);
    MainForm->RedoItem->Click();
    EXPECT_EQ(Doc().Working(), expected);
  }
}

TEST_F(Operations, NeedEnoughTickedEntriesAndAClosedChannelPanel) {
  TMenuItem* TMainWindow::*gradients[] = {&TMainWindow::GradientRgbItem,
                                          &TMainWindow::GradientPerceptualItem};
  TMenuItem* TMainWindow::*orderings[] = {&TMainWindow::SortByLightnessItem,
                                          &TMainWindow::SortByHueItem, &TMainWindow::ReverseItem};
  EXPECT_FALSE(MainForm->CopyItem->Enabled()) << "nothing before a palette";
  OpenSample();
  // The ticks grow from one to three to cross each limit: orderings need two, gradients need
  // three, and Swap needs exactly two.
  Tick({4});
  for (auto item : orderings) EXPECT_FALSE((MainForm->*item)->Enabled());
  Tick({5});
  for (auto item : gradients) EXPECT_FALSE((MainForm->*item)->Enabled());
  for (auto item : orderings) EXPECT_TRUE((MainForm->*item)->Enabled());
  EXPECT_TRUE(MainForm->SwapItem->Enabled());
  Tick({6});
  for (auto item : gradients) EXPECT_TRUE((MainForm->*item)->Enabled());
  EXPECT_FALSE(MainForm->SwapItem->Enabled()) << "a swap is of two";

  MainForm->ChannelButton->Click();  // the channel panel opens on the three ticked entries
  MainForm->RedUpDown->Step(TUpDownDirection::Up);
  for (auto item : gradients) EXPECT_FALSE((MainForm->*item)->Enabled());
  for (auto item : orderings) EXPECT_FALSE((MainForm->*item)->Enabled());
  EXPECT_FALSE(MainForm->PasteItem->Enabled());
  const TPalette working = Doc().Working();
  Doc().Operate(::TOperation::GradientRgb);  // even called directly, a preview is never worked on
  // Calls the handler itself, since PasteItem is disabled here, to show that the preview is
  // guarded apart from the menu's state.
  MainForm->PasteClick();
  EXPECT_EQ(Doc().Working(), working);
  MainForm->ChannelCancelButton->Click();
  for (auto item : gradients) EXPECT_FALSE((MainForm->*item)->Enabled()) << "the redraw unticked";
  // Paste needs no ticks, as it can start at the focused entry, so it comes back while the
  // gradients stay disabled.
  EXPECT_TRUE(MainForm->PasteItem->Enabled());
}

TEST_F(Operations, SelectDuplicatesTicksWhatTheFileCannotTellApart) {
  OpenSample();  // entries 5 and 17 hold the same bytes
  // These ticks must be gone afterwards: the command replaces the selection and does not add to
  // it.
  Tick({1, 2});
  MainForm->SelectDuplicatesItem->Click();
  for (int i = 0; i < PaletteSize; ++i) {
    // Of equal entries the first stays unticked, so of 5 and 17 only 17 is selected.
    ASSERT_EQ(MainForm->EntryList->Checked(i), i == 17) << "entry " << i;
  }
  // The cell's corner shows the tick mark. Red is the low byte of a TColor, so 0x0022AABB is red
  // BB, green AA, blue 22.
  EXPECT_EQ(MainForm->SwatchGrid->Canvas().Pixel(CellRect(17).Left, CellRect(17).Top), 0x0022AABB);
  EXPECT_FALSE(MainForm->UndoItem->Enabled()) << "ticking is no change of colours";
}

TEST_F(Operations, CopyGivesTheTickedColoursOrTheFocusedOneAsText) {
  OpenSample();
  Tick({5, 6});
  MainForm->CopyItem->Click();
  EXPECT_EQ(ClipboardText(),
            ColoursAsText(std::vector<TColor>{Doc().Working()[5], Doc().Working()[6]}));
  // Pins the first line to literal text, which the comparison through ColoursAsText alone would
  // not do.
  EXPECT_EQ(ClipboardText(), "#00FC00\n" + ColoursAsText(std::vector{Doc().Working()[6]}));
  // A colour value goes on the clipboard beside the text only when a single colour is copied, as
  // the last check of this test shows.
  EXPECT_FALSE(ClipboardColor().has_value());

  MainForm->SelectAllButton->Click();  // Select all
  MainForm->SelectAllButton->Click();  // and none
  Doc().FocusEntry(17);
  MainForm->CopyItem->Click();
  EXPECT_EQ(ClipboardText(), "#00FC00");
  EXPECT_EQ(ClipboardColor(), std::optional<TColor>(Doc().Working()[17]));
}

TEST_F(Operations, PasteFillsTheTickedEntriesOrFromTheFocusedOneOn) {
  OpenSample();
  Tick({3, 9});
  // Mixes the long and short forms, a comma and a trailing line break. C8, 64, 32 are 200, 100,
  // 50, and #0f0 doubles each digit to 00, FF, 00. Colours go to the ticked entries in ascending
  // order, the first to 3 and the second to 9.
  SetClipboardText("#C86432, #0f0\n");
  MainForm->PasteItem->Click();
  EXPECT_EQ(Doc().Working()[3], JoinColor({200, 100, 50}));
  EXPECT_EQ(Doc().Working()[9], JoinColor({0, 255, 0}));
  EXPECT_EQ(Shown(9), JoinColor({0, 255, 0}));
  EXPECT_EQ(MainForm->UndoItem->Caption(), "Undo Paste");
  EXPECT_TRUE(TModalSeam::Boxes().empty());

  // The redraw after the first paste has unticked 3 and 9, so this one runs on from the focus: 254
  // and 255 take two colours, and the third has no entry left.
  Doc().FocusEntry(254);
  SetClipboardText("111111 222222 333333");
  MainForm->PasteItem->Click();
  EXPECT_EQ(Doc().Working()[254], JoinColor({0x11, 0x11, 0x11}));
  EXPECT_EQ(Doc().Working()[255], JoinColor({0x22, 0x22, 0x22}));
  ASSERT_EQ(TModalSeam::Boxes().size(), 1u);
  EXPECT_EQ(TModalSeam::Boxes()[0].Kind, TModalKind::Message);
  EXPECT_EQ(TModalSeam::Boxes()[0].Text,
            "2 of the 3 colours were pasted; the rest did not fit and were left out.");
}

TEST_F(Operations, PastingTextThatIsNotColoursSaysSoAndChangesNothing) {
  OpenSample();
  // The second text starts with a valid colour, yet nothing of it may be pasted: one bad word
  // rejects the whole text.
  const std::pair<std::string, std::string> texts[] = {
      {"",
       "The text holds no colour: write colours as #RGB, #RRGGBB or RRGGBB, separated by "
       "blanks, commas or new lines."},
      {"#123456 teal",
       "'teal' is not a colour: write colours as #RGB, #RRGGBB or RRGGBB, "
       "separated by blanks, commas or new lines."},
  };
  for (const auto& [text, message] : texts) {
    // Clears the boxes of the case before, so that the count of one below is this case's own.
    TModalSeam::Reset();
    SetClipboardText(text);
    const TPalette before = Doc().Working();
    MainForm->PasteItem->Click();
    EXPECT_EQ(Doc().Working(), before);
    ASSERT_EQ(TModalSeam::Boxes().size(), 1u);
    EXPECT_EQ(TModalSeam::Boxes()[0].Kind, TModalKind::Error);
    EXPECT_EQ(TModalSeam::Boxes()[0].Text, message);
  }
  EXPECT_FALSE(MainForm->UndoItem->Enabled());
}

TEST_F(Operations, AColourDroppedOnASwatchSetsThatEntry) {
  OpenSample();
  QWidget* image = MainForm->SwatchGrid->WidgetForTesting();
  ASSERT_TRUE(image->acceptDrops());
  // The events keep only a pointer to the data, so it must outlive both of them.
  QMimeData data;
  data.setColorData(QColor(200, 100, 50));
  const QPoint at(CellRect(70).Left + 5, CellRect(70).Top + 5);
  // Qt delivers a drop only to a widget that has accepted the drag's enter event, so the enter has
  // to be sent first.
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(image, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(image, &drop);
  EXPECT_EQ(Doc().Working()[70], JoinColor({200, 100, 50}));
  EXPECT_EQ(Shown(70), JoinColor({200, 100, 50}));
  EXPECT_EQ(MainForm->UndoItem->Caption(), "Undo Drop on #70");
}

}  // namespace
