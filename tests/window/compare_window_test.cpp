// File/Compare with: the Compare window's rows follow the working palette, Select
// differences ticks what differs (beyond a threshold when one is set), and Take from the
// other copies the ticked entries as one step of undo.
#include <QAbstractButton>
#include <QTest>

#include "window_fixture.h"

namespace {

class CompareWindow : public MainWindowTest {
 protected:
  // The sample beside a copy whose entries 3 and 9 differ: 3 by a lot, 9 by one field step.
  void CompareWithAVariant() {
    OpenSample();
    std::vector<std::uint8_t> bytes = SampleBytes();
    bytes[2 * 3] = 0x00;
    bytes[2 * 3 + 1] = 0xF8;  // pure red
    bytes[2 * 9] ^= 0x01;     // the lowest blue bit
    TModalSeam::AnswerOpen(Folder.Write("variant.col", bytes));
    MainForm->CompareItem->Click();
    ASSERT_FALSE(MainForm->CompareView.IsNull());
  }
};

TEST_F(CompareWindow, ShowsEveryEntryBesideTheOtherAndFollowsEachEdit) {
  CompareWithAVariant();
  TCompareWindow& view = *MainForm->CompareView.Get();
  EXPECT_TRUE(view.Showing());
  EXPECT_FALSE(view.Modal());
  EXPECT_EQ(view.Names->Caption(), "sea.col beside variant.col");
  EXPECT_EQ(view.Rows->RowCount(), 256);
  EXPECT_EQ(view.Rows->Cell(3, 4), "248 0 0");
  EXPECT_EQ(view.Rows->CellColor(3, 3), JoinColor({248, 0, 0}));
  EXPECT_EQ(view.Rows->CellColor(3, 1), Doc().Working()[3]);
  EXPECT_EQ(view.Rows->Cell(3, 6), "\u2260");
  EXPECT_EQ(view.Rows->Cell(4, 6), "");
  EXPECT_EQ(view.Rows->Cell(4, 5), "0.0");

  view.OnlyDifferences->SetChecked(true);
  view.Refresh();
  int shown = 0;
  for (int row = 0; row < 256; ++row) shown += !view.Rows->RowHidden(row);
  EXPECT_EQ(shown, 2);

  MainForm->Document().DropColor(4, JoinColor({248, 0, 0}));  // an edit is followed at once
  EXPECT_EQ(view.Rows->Cell(4, 6), "\u2260");
  EXPECT_FALSE(view.Rows->RowHidden(4));
}

TEST_F(CompareWindow, SelectDifferencesAndTakeFromTheOtherAsOneStep) {
  CompareWithAVariant();
  MainForm->SelectDifferencesItem->Click();
  EXPECT_EQ(TickedLines(), (std::vector<int>{3, 9}));

  TCompareWindow& view = *MainForm->CompareView.Get();
  view.ThresholdEdit->SetText("10");  // entry 9's one step is closer than that
  view.SelectDifferencesButton->Click();
  EXPECT_EQ(TickedLines(), std::vector<int>{3});
  view.ThresholdEdit->SetText("9.5");  // a distance is any decimal
  view.SelectDifferencesButton->Click();
  EXPECT_EQ(TickedLines(), std::vector<int>{3});
  EXPECT_TRUE(TModalSeam::Boxes().empty());
  view.ThresholdEdit->SetText("10");

  const TPalette before = Doc().Working();
  EXPECT_TRUE(view.TakeButton->Enabled());
  view.TakeButton->Click();
  EXPECT_EQ(Doc().Working()[3], JoinColor({248, 0, 0}));
  EXPECT_EQ(Doc().Working()[9], before[9]) << "only the ticked entries";
  EXPECT_EQ(MainForm->UndoItem->Caption(), "Undo Take from the other");
  EXPECT_EQ(view.Rows->Cell(3, 6), "");
  // The threshold is Select differences' alone: the marks and Only differences still show
  // every difference, entry 9's below the threshold among them.
  EXPECT_EQ(view.Rows->Cell(9, 6), "\u2260");
  view.OnlyDifferences->SetChecked(true);
  view.Refresh();
  EXPECT_FALSE(view.Rows->RowHidden(9));
  EXPECT_TRUE(view.Rows->RowHidden(3));
  MainForm->UndoItem->Click();
  EXPECT_EQ(Doc().Working(), before);
  EXPECT_EQ(view.Rows->Cell(3, 6), "\u2260");
}

// At its first size every control of the window is inside it and wide enough for its text.
TEST_F(CompareWindow, ItsFirstSizeShowsEveryControlWhole) {
  CompareWithAVariant();
  QWidget* window = MainForm->CompareView->WidgetForTesting();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  TCompareWindow& view = *MainForm->CompareView.Get();
  for (TControl* control : std::initializer_list<TControl*>{
           view.Names, view.Rows, view.OnlyDifferences, view.ThresholdEdit,
           view.SelectDifferencesButton, view.TakeButton}) {
    QWidget* widget = control->WidgetForTesting();
    const QRect inWindow(widget->mapTo(window, QPoint(0, 0)), widget->size());
    EXPECT_TRUE(window->rect().contains(inWindow))
        << widget->metaObject()->className() << " at " << inWindow.x() << "," << inWindow.y() << " "
        << inWindow.width() << "x" << inWindow.height() << " in " << window->width() << "x"
        << window->height();
    if (qobject_cast<QAbstractButton*>(widget) != nullptr) {
      EXPECT_GE(widget->width(), widget->sizeHint().width())
          << qobject_cast<QAbstractButton*>(widget)->text().toStdString();
    }
  }
}

}  // namespace
