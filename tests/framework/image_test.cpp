// The image control: pointer moves, keys and focus, and the focus frame painted over the
// bitmap, never into it.
#include "layer_fixture.h"

namespace {

using namespace LayerTests;

// Sends pointer and key events to a TImage and compares the log its handlers write, then grabs the
// widget to compare what is on screen with what the canvas holds. The log is compared whole, so an
// extra or reordered event fails the test.
TEST_F(Layer, AnImageReportsMovesKeysAndFocusAndPaintsItsFocusFrameOverTheBitmap) {
  auto* image = new TImage(&Window, {10, 10, 64, 32});
  image->SetTabStop(true);
  std::vector<std::string> events;
  image->OnMouseMove = [&](int x, int y) {
    events.push_back("move " + IntToStr(x) + "," + IntToStr(y));
  };
  image->OnKeyDown = [&](TKey key, TShiftState shift, bool& handled) {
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
  // Showing the window may already have focused the image, so focus is dropped and the log
  // emptied; SetFocus below then has a real change of focus to report.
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
  // The fill 0x0000FF has red in its low byte and shows as qRgb(255, 0, 0), so any other colour in
  // the top row belongs to the frame.
  for (int x = 0; x < 16; ++x) framePixels += shown.pixel(x, 0) != qRgb(255, 0, 0);
  EXPECT_GT(framePixels, 4) << "the frame is on screen";
  EXPECT_EQ(shown.pixel(4, 4), qRgb(255, 0, 0));
  EXPECT_EQ(image->Canvas().Pixel(0, 0), 0x0000FF) << "and never in the bitmap";

  image->SetAccessibleName("Entry 3");
  EXPECT_EQ(image->AccessibleName(), "Entry 3");
  image->SetHint("#3: 255 0 0");
  EXPECT_EQ(image->Hint(), "#3: 255 0 0");
}

}  // namespace
