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

// Adds to the ticks already there and unticks nothing, so Tick({4}) followed by Tick({5}) leaves
// two entries ticked. The click handler is called by hand once, after the whole set is in place.
void Tick(std::initializer_list<int> entries) {
  for (const int i : entries) Form1->CheckListBox1->SetChecked(i, true);
  Form1->CheckListBox1ClickCheck();
}

// Samples 8 pixels inside the cell, because the corner pixel of a ticked entry holds the tick's
// mark instead of the entry's colour.
TColor Shown(int i) {
  return Form1->Image1->Canvas().Pixel(CellRect(i).Left + 8, CellRect(i).Top + 8);
}

// One row of the table below: Item is a pointer to member, looked up on Form1 when the row runs,
// and Expected is the core function applied to a copy of the palette for comparison. Name doubles
// as the text after "Undo " in the menu.
struct TOperation {
  const char* Name;
  TMenuItem* TForm1::*Item;
  std::vector<int> Ticked;
  std::function<void(TPalette&, std::span<const int>)> Expected;
};

using Operations = MainWindowTest;

TEST_F(Operations, EachChangesTheTickedEntriesAsOneStepAndEndsInTheRedraw) {
  // Swap is checked against ReverseEntries, since reversing exactly two entries exchanges them.
  const TOperation operations[] = {
      {"Gradient (RGB)", &TForm1::GradientRgb1, {3, 9, 40, 41}, GradientRgb},
      {"Gradient (perceptual)", &TForm1::GradientPerceptual1, {0, 100, 200}, GradientPerceptual},
      {"Sort by lightness", &TForm1::SortByLightness1, {1, 17, 30, 200}, SortByLightness},
      {"Sort by hue", &TForm1::SortByHue1, {1, 17, 30, 200}, SortByHue},
      {"Reverse", &TForm1::Reverse1, {2, 3, 250}, ReverseEntries},
      {"Swap", &TForm1::Swap1, {0, 255}, ReverseEntries},
  };
  for (const TOperation& operation : operations) {
    SCOPED_TRACE(operation.Name);
    // Opened again for each row, as the row before ends with its change redone.
    OpenSample();
    for (const int i : operation.Ticked) Form1->CheckListBox1->SetChecked(i, true);
    Form1->CheckListBox1ClickCheck();
    const TPalette before = WorkingPalette;
    TPalette expected = before;
    operation.Expected(expected, operation.Ticked);
    // Without this, an operation that did nothing would pass the comparisons below.
    ASSERT_NE(expected, before) << "the case must change something";

    TMenuItem* item = Form1->*operation.Item;
    ASSERT_TRUE(item->Enabled());
    item->Click();
    EXPECT_EQ(WorkingPalette, expected);
    // The redraw has three visible results for each entry: the swatch, the list line and the
    // cleared tick.
    for (const int i : operation.Ticked) {
      EXPECT_EQ(Shown(i), expected[i]) << "entry " << i;
      EXPECT_EQ(Form1->CheckListBox1->Item(i), ListLine(i, expected[i]));
      EXPECT_FALSE(Form1->CheckListBox1->Checked(i)) << "the redraw unticks";
    }
    EXPECT_EQ(Form1->Undo1->Caption(), std::string("Undo ") + operation.Name);
    // A single Undo must bring back the whole palette although several entries changed, which is
    // what makes the operation one step.
    Form1->Undo1->Click();
    EXPECT_EQ(WorkingPalette, before);
    Form1->Redo1->Click();
    EXPECT_EQ(WorkingPalette, expected);
  }
}

// Orderings need two ticked entries, gradients three, and a swap exactly two. The ticks build up
// through 1, 2 and 3 to cross each limit.
TEST_F(Operations, NeedEnoughTickedEntriesAndAClosedChannelPanel) {
  TMenuItem* TForm1::*gradients[] = {&TForm1::GradientRgb1, &TForm1::GradientPerceptual1};
  TMenuItem* TForm1::*orderings[] = {&TForm1::SortByLightness1, &TForm1::SortByHue1,
                                     &TForm1::Reverse1};
  EXPECT_FALSE(Form1->Copy1->Enabled()) << "nothing before a palette";
  OpenSample();
  Tick({4});
  for (auto item : orderings) EXPECT_FALSE((Form1->*item)->Enabled());
  Tick({5});
  for (auto item : gradients) EXPECT_FALSE((Form1->*item)->Enabled());
  for (auto item : orderings) EXPECT_TRUE((Form1->*item)->Enabled());
  EXPECT_TRUE(Form1->Swap1->Enabled());
  Tick({6});
  for (auto item : gradients) EXPECT_TRUE((Form1->*item)->Enabled());
  EXPECT_FALSE(Form1->Swap1->Enabled()) << "a swap is of two";

  Form1->Button3->Click();  // the channel panel opens on the three ticked entries
  // Stepping the value starts a preview, and while it is up even Paste is disabled.
  Form1->UpDown1->Step(TUpDownDirection::Up);
  for (auto item : gradients) EXPECT_FALSE((Form1->*item)->Enabled());
  for (auto item : orderings) EXPECT_FALSE((Form1->*item)->Enabled());
  EXPECT_FALSE(Form1->Paste1->Enabled());
  const TPalette working = WorkingPalette;
  // Calling the handlers directly bypasses the disabled menu items, so they have to check for the
  // preview themselves.
  Form1->GradientRgb1Click();  // even called directly, a preview is never worked on
  Form1->Paste1Click();
  EXPECT_EQ(WorkingPalette, working);
  // Closing the panel redraws and so clears the ticks: the gradients stay disabled for want of
  // entries, while Paste is enabled because it can start from the focused one.
  Form1->Button5->Click();
  for (auto item : gradients) EXPECT_FALSE((Form1->*item)->Enabled()) << "the redraw unticked";
  EXPECT_TRUE(Form1->Paste1->Enabled());
}

TEST_F(Operations, SelectDuplicatesTicksWhatTheFileCannotTellApart) {
  OpenSample();  // entries 5 and 17 hold the same bytes
  // These ticks must be gone afterwards, since the command replaces the selection. Entry 5, the
  // first of the equal pair, stays unticked and only the repeat, 17, is ticked.
  Tick({1, 2});
  Form1->SelectDuplicates1->Click();
  for (int i = 0; i < PaletteSize; ++i) {
    ASSERT_EQ(Form1->CheckListBox1->Checked(i), i == 17) << "entry " << i;
  }
  EXPECT_EQ(Form1->Image1->Canvas().Pixel(CellRect(17).Left, CellRect(17).Top), 0x0022AABB);
  EXPECT_FALSE(Form1->Undo1->Enabled()) << "ticking is no change of colours";
}

TEST_F(Operations, CopyGivesTheTickedColoursOrTheFocusedOneAsText) {
  OpenSample();
  Tick({5, 6});
  Form1->Copy1->Click();
  EXPECT_EQ(ClipboardText(),
            ColoursAsText(std::vector<TColor>{WorkingPalette[5], WorkingPalette[6]}));
  // Spells the first line out, so that the check does not rest on ColoursAsText alone.
  EXPECT_EQ(ClipboardText(), "#00FC00\n" + ColoursAsText(std::vector{WorkingPalette[6]}));
  EXPECT_FALSE(ClipboardColor().has_value());

  Form1->Button1->Click();  // Select all
  Form1->Button1->Click();  // and none
  // With nothing ticked, Copy falls back on the focused entry. A single colour is also put on the
  // clipboard as a colour, which the two copied above were not.
  FocusedEntry = 17;
  Form1->Copy1->Click();
  EXPECT_EQ(ClipboardText(), "#00FC00");
  EXPECT_EQ(ClipboardColor(), std::optional<TColor>(WorkingPalette[17]));
}

TEST_F(Operations, PasteFillsTheTickedEntriesOrFromTheFocusedOneOn) {
  OpenSample();
  Tick({3, 9});
  // Two notations in one text: #C86432 is 200, 100, 50 and goes to entry 3, the lower ticked one,
  // and #0f0 goes to entry 9. The closing newline adds no third colour.
  SetClipboardText("#C86432, #0f0\n");
  Form1->Paste1->Click();
  EXPECT_EQ(WorkingPalette[3], JoinColor({200, 100, 50}));
  EXPECT_EQ(WorkingPalette[9], JoinColor({0, 255, 0}));
  EXPECT_EQ(Shown(9), JoinColor({0, 255, 0}));
  EXPECT_EQ(Form1->Undo1->Caption(), "Undo Paste");
  EXPECT_TRUE(TModalSeam::Boxes().empty());

  // The redraw after the first paste cleared the ticks, so this one starts at the focused entry.
  // From 254 there is room for two colours, and the third is reported as left out.
  FocusedEntry = 254;
  SetClipboardText("111111 222222 333333");
  Form1->Paste1->Click();
  EXPECT_EQ(WorkingPalette[254], JoinColor({0x11, 0x11, 0x11}));
  EXPECT_EQ(WorkingPalette[255], JoinColor({0x22, 0x22, 0x22}));
  ASSERT_EQ(TModalSeam::Boxes().size(), 1u);
  EXPECT_EQ(TModalSeam::Boxes()[0].Kind, TModalKind::Message);
  EXPECT_EQ(TModalSeam::Boxes()[0].Text,
            "2 of the 3 colours were pasted; the rest did not fit and were left out.");
}

TEST_F(Operations, PastingTextThatIsNotColoursSaysSoAndChangesNothing) {
  OpenSample();
  // The second text begins with a valid colour, yet nothing of it may be pasted: one bad word
  // refuses the whole text.
  const std::pair<std::string, std::string> texts[] = {
      {"",
       "The text holds no colour: write colours as #RGB, #RRGGBB or RRGGBB, separated by "
       "blanks, commas or new lines."},
      {"#123456 teal",
       "'teal' is not a colour: write colours as #RGB, #RRGGBB or RRGGBB, "
       "separated by blanks, commas or new lines."},
  };
  for (const auto& [text, message] : texts) {
    // Empties the list of boxes, so that the single one expected below comes from this paste.
    TModalSeam::Reset();
    SetClipboardText(text);
    const TPalette before = WorkingPalette;
    Form1->Paste1->Click();
    EXPECT_EQ(WorkingPalette, before);
    ASSERT_EQ(TModalSeam::Boxes().size(), 1u);
    EXPECT_EQ(TModalSeam::Boxes()[0].Kind, TModalKind::Error);
    EXPECT_EQ(TModalSeam::Boxes()[0].Text, message);
  }
  EXPECT_FALSE(Form1->Undo1->Enabled());
}

TEST_F(Operations, AColourDroppedOnASwatchSetsThatEntry) {
  OpenSample();
  QWidget* image = Form1->Image1->WidgetForTesting();
  ASSERT_TRUE(image->acceptDrops());
  QMimeData data;
  data.setColorData(QColor(200, 100, 50));
  const QPoint at(CellRect(70).Left + 5, CellRect(70).Top + 5);
  // Qt offers a drop only to a widget that accepted the drag entering it, so the enter event is
  // sent and checked first. No entry is ticked: the position alone picks entry 70.
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(image, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(image, &drop);
  EXPECT_EQ(WorkingPalette[70], JoinColor({200, 100, 50}));
  EXPECT_EQ(Shown(70), JoinColor({200, 100, 50}));
  EXPECT_EQ(Form1->Undo1->Caption(), "Undo Drop on #70");
}

}  // namespace
