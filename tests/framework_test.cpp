// The window layer on its own: the check list's item model under Qt's model tester, the
// list's ticks, and the hooks the program's handlers are written against (mouse moves, keys
// and focus on an image, files dropped on a window, menu shortcuts and separators, the
// clipboard), each driven through real Qt events.
#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QListView>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include "core/numbers.h"
#include "framework/check_list.h"
#include "framework/clipboard.h"
#include "framework/dialogs.h"
#include "framework/forms.h"
#include "framework/image.h"

namespace {

// Puts controls on a window made afresh for each test, acts on them through the layer's own calls
// or through Qt events, and checks both sides: what the layer reports and what the Qt widget or
// model beneath it holds. Handlers write to locals of the test, such as counters and logs, which
// are compared afterwards. Tests that send keys or grab the screen show the window first and wait
// for it.
std::vector<std::string> Lines(int count, const std::string& prefix = "line ") {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) lines.push_back(prefix + std::to_string(i));
  return lines;
}

// The window is a member, so it is built before SetUp runs; the modal seam is therefore reset
// after the window exists but before the test's body.
class Layer : public testing::Test {
 protected:
  void SetUp() override { TModalSeam::Reset(); }
  TForm Window{TBorderStyle::Single, 400, 300};
};

// The cast is unchecked: it holds only while the widget behind a check list is a QListView.
QListView* ViewOf(TCheckListBox* list) {
  return static_cast<QListView*>(list->WidgetForTesting());
}

TEST_F(Layer, TheCheckListModelPassesQtsModelTesterThroughEveryChange) {
  auto* list = new TCheckListBox(&Window, {0, 0, 400, 300});
  QAbstractItemModel* model = ViewOf(list)->model();
  // The tester listens to the model's signals, so it is attached before the first Assign to see
  // the list grow from empty.
  QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  QSignalSpy changes(model, &QAbstractItemModel::dataChanged);

  list->Assign(Lines(256));
  EXPECT_EQ(model->rowCount(), 256);
  list->Assign(Lines(256, "other "));
  list->SetChecked(3, true);
  // Ticks are given here for no lines and then for four, both fewer than the 256 lines the list
  // holds.
  list->SetChecks(std::span<const bool>());
  bool some[4] = {true, false, true, true};
  list->SetChecks(some);
  list->Assign(Lines(10));
  list->Assign({});
  EXPECT_EQ(model->rowCount(), 0);
  EXPECT_GT(changes.count(), 0);
}

TEST_F(Layer, TheListReportsOnlyTheLinesThatChangeAndOnlyTheUsersTicks) {
  auto* list = new TCheckListBox(&Window, {0, 0, 400, 300});
  int userTicks = 0;
  list->OnClickCheck = [&] { ++userTicks; };
  list->Assign(Lines(256));
  QAbstractItemModel* model = ViewOf(list)->model();
  QSignalSpy changes(model, &QAbstractItemModel::dataChanged);

  std::vector<std::string> lines = Lines(256);
  lines[7] = "seven";
  lines[9] = "nine";
  list->Assign(lines);
  ASSERT_EQ(changes.count(), 1);
  EXPECT_EQ(changes[0][0].value<QModelIndex>().row(), 7);
  EXPECT_EQ(changes[0][1].value<QModelIndex>().row(), 9);
  EXPECT_EQ(list->Item(7), "seven");
  EXPECT_EQ(model->data(model->index(9, 0)).toString(), "nine");

  list->Assign(lines);
  EXPECT_EQ(changes.count(), 1) << "nothing changed, nothing reported";

  list->SetChecked(20, true);
  bool checks[256] = {};
  checks[20] = true;
  list->SetChecks(checks);
  EXPECT_EQ(changes.count(), 2) << "a tick already set is not reported again";
  EXPECT_EQ(model->data(model->index(20, 0), Qt::CheckStateRole).value<Qt::CheckState>(),
            Qt::Checked);
  EXPECT_EQ(userTicks, 0) << "the program's ticks are not the user's";

  list->SetItemIndex(30);
  // The key goes to the view and acts on its current row, so this tick counts as the user's and
  // calls OnClickCheck.
  QTest::keyClick(ViewOf(list), Qt::Key_Space);
  EXPECT_TRUE(list->Checked(30));
  EXPECT_EQ(userTicks, 1);

  // The text is the same as before, so it is the assignment itself, not a changed line, that
  // clears the ticks.
  list->Assign(lines);
  EXPECT_FALSE(list->Checked(20)) << "a new assignment unticks every line";
  EXPECT_FALSE(list->Checked(30));
  // With 256 lines the last valid index is 255.
  EXPECT_THROW(list->Item(256), EListError);
}

TEST_F(Layer, AnImageReportsMovesKeysAndFocusAndPaintsItsFocusFrameOverTheBitmap) {
  auto* image = new TImage(&Window, {10, 10, 64, 32});
  image->SetTabStop(true);
  std::vector<std::string> events;
  image->OnMouseMove = [&](int x, int y) {
    events.push_back("move " + IntToStr(x) + "," + IntToStr(y));
  };
  image->OnKeyDown = [&](TKey key, TShiftState shift, bool& handled) {
    // QTest presses Shift as a key of its own before F10, which would otherwise add an entry to
    // the log.
    if (key == TKey::Other) return;  // the modifier keys themselves
    events.push_back("key " + IntToStr(static_cast<int>(key)) + (shift.Shift ? " shift" : ""));
    handled = key != TKey::Tab;
  };
  image->OnEnter = [&] { events.push_back("enter"); };
  image->Canvas().Brush.Color = 0x0000FF;
  image->Canvas().FillRect({0, 0, 64, 32});
  Window.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(image->WidgetForTesting()->window()));

  QWidget* widget = image->WidgetForTesting();
  // SetFocus reports an enter only if the image does not have focus yet, and events from showing
  // the window must not reach the log.
  widget->clearFocus();
  events.clear();
  QTest::mouseMove(widget, QPoint(5, 6));
  image->SetFocus();
  QTest::keyClick(widget, Qt::Key_Right);
  QTest::keyClick(widget, Qt::Key_F10, Qt::ShiftModifier);
  QTest::keyClick(widget, Qt::Key_Menu);
  EXPECT_TRUE(image->Focused());
  const std::vector<std::string> expected = {
      "move 5,6", "enter", "key " + IntToStr(static_cast<int>(TKey::Right)),
      "key " + IntToStr(static_cast<int>(TKey::F10)) + " shift",
      "key " + IntToStr(static_cast<int>(TKey::Menu))};
  EXPECT_EQ(events, expected);

  image->SetFocusFrame(TRect{0, 0, 16, 16});
  const QImage shown = widget->grab().toImage();
  int framePixels = 0;
  // The top row is red except where the frame is drawn. Only more than 4 of its 16 pixels need
  // differ, so a dotted frame passes too.
  for (int x = 0; x < 16; ++x) framePixels += shown.pixel(x, 0) != qRgb(255, 0, 0);
  EXPECT_GT(framePixels, 4) << "the frame is on screen";
  EXPECT_EQ(shown.pixel(4, 4), qRgb(255, 0, 0));
  EXPECT_EQ(image->Canvas().Pixel(0, 0), 0x0000FF) << "and never in the bitmap";

  image->SetAccessibleName("Entry 3");
  EXPECT_EQ(image->AccessibleName(), "Entry 3");
  image->SetHint("#3: 255 0 0");
  EXPECT_EQ(image->Hint(), "#3: 255 0 0");
}

TEST_F(Layer, FilesDroppedOnAWindowArriveAsPaths) {
  std::vector<std::string> dropped;
  Window.SetAcceptFiles(true);
  Window.OnDropFiles = [&](const std::vector<std::string>& paths) { dropped = paths; };
  QWidget* window = Window.WidgetForTesting();
  ASSERT_TRUE(window->acceptDrops());

  QMimeData data;
  // The web address between the two files is not a local file, so the handler gets only the other
  // two, in their order.
  data.setUrls({QUrl::fromLocalFile("/tmp/a b.col"), QUrl("https://example.org/x.col"),
                QUrl::fromLocalFile("/tmp/c.gpl")});
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &drop);
  EXPECT_EQ(dropped, (std::vector<std::string>{"/tmp/a b.col", "/tmp/c.gpl"}));
}

TEST_F(Layer, MenusTakeShortcutsAndSeparators) {
  TMenu* menu = Window.AddMenu("Edit");
  TMenuItem* first = menu->Add("First");
  menu->AddSeparator();
  TMenuItem* redo = menu->Add("Redo");
  redo->SetShortCuts({"Ctrl+Shift+Z", "Ctrl+Y"});
  int redone = 0;
  redo->OnClick = [&] { ++redone; };
  EXPECT_EQ(menu->ItemCaptions(), (std::vector<std::string>{"First", "-", "Redo"}));
  EXPECT_EQ(redo->ShortCuts(), (std::vector<std::string>{"Ctrl+Shift+Z", "Ctrl+Y"}));
  EXPECT_TRUE(first->ShortCuts().empty());

  Window.Show();
  QWidget* window = Window.WidgetForTesting();
  // Qt matches shortcuts only in the active window, so keys sent earlier could go unnoticed.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  QTest::keyClick(window, Qt::Key_Y, Qt::ControlModifier);
  QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  // One click for each of the two shortcuts.
  EXPECT_EQ(redone, 2);
}

// A caption with "&" shows as written, not as a mnemonic that hides it.
TEST_F(Layer, AMenuCaptionShowsAsWritten) {
  TMenuItem* item = Window.AddMenu("Files")->Add("salt&pepper");
  EXPECT_EQ(item->Caption(), "salt&pepper");
  QStringList shown;
  // The search is recursive, so it also finds the actions inside the menus. iconText drops a
  // single "&" and turns "&&" into "&", so the caption is found only if its "&" was doubled for
  // Qt.
  for (const QAction* action : Window.WidgetForTesting()->findChildren<QAction*>()) {
    shown << action->iconText();  // the text as a menu shows it, mnemonics taken out
  }
  EXPECT_TRUE(shown.contains(QStringLiteral("salt&pepper"))) << shown.join(u',').toStdString();
}

TEST_F(Layer, TheClipboardCarriesTextAndOneColour) {
  // A TColor keeps red in its low byte: 0x3264C8 is blue 32, green 64, red C8, the same colour as
  // the text #C86432.
  SetClipboardText("#C86432", TColor{0x3264C8});
  EXPECT_EQ(ClipboardText(), "#C86432");
  ASSERT_TRUE(ClipboardColor().has_value());
  EXPECT_EQ(*ClipboardColor(), 0x3264C8);
  // No colour is passed this time, so the one set before must be gone, even though the text itself
  // lists colours.
  SetClipboardText("#000000\n#FFFFFF");
  EXPECT_FALSE(ClipboardColor().has_value());
}

}  // namespace
