// On a high-density screen (QT_SCALE_FACTOR=2) the window and its swatches scale, and every
// swatch stays crisp: its block of device pixels is its colour alone. The suite runs this at
// scale 1 and again at scale 2 (tests/CMakeLists.txt).
#include <QImage>
#include <QScreen>
#include <QTest>

#include <cstdlib>

#include "window_fixture.h"

namespace {

using HighDensity = MainWindowTest;

TEST_F(HighDensity, TheWindowScalesAndEverySwatchStaysCrisp) {
  OpenSample();
  MainForm->Show();
  QWidget* grid = MainForm->SwatchGrid->WidgetForTesting();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(grid->window()));
  const char* factor = std::getenv("QT_SCALE_FACTOR");
  const double scale = factor != nullptr ? std::atof(factor) : 1.0;
  ASSERT_EQ(grid->devicePixelRatioF(), scale);

  const QImage shown = grid->grab().toImage();
  EXPECT_EQ(shown.width(), static_cast<int>(514 * scale))
      << "the grid is drawn at the screen's density";
  const auto block = static_cast<int>(16 * scale);
  // Entry 0 has the keyboard's focus frame over it.
  for (const int entry : {1, 17, 100, 255}) {
    SCOPED_TRACE("entry " + std::to_string(entry));
    const TRect cell = CellRect(entry);
    const QRgb expected =
        qRgb(SplitColor(Doc().Shown()[entry]).Red, SplitColor(Doc().Shown()[entry]).Green,
             SplitColor(Doc().Shown()[entry]).Blue);
    int other = 0;
    for (int y = 0; y < block; ++y) {
      for (int x = 0; x < block; ++x) {
        other += shown.pixel(static_cast<int>(cell.Left * scale) + x,
                             static_cast<int>(cell.Top * scale) + y) != expected;
      }
    }
    EXPECT_EQ(other, 0) << "pixels of another colour in the swatch's block";
  }
  // The list and the window grow with it.
  EXPECT_EQ(MainForm->WidgetForTesting()->grab().width(),
            static_cast<int>(MainForm->WidgetForTesting()->width() * scale));
}

// Where a screen is smaller than a window at this density, the window's title bar is still on
// it, and a window the user may resize is no larger than the screen.
TEST_F(HighDensity, EveryWindowOpensWithItsTitleBarOnTheScreen) {
  OpenSample();
  MainForm->Show();
  QWidget* main = MainForm->WidgetForTesting();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
  const QRect room = main->screen()->availableGeometry();
  EXPECT_TRUE(room.contains(main->frameGeometry().topLeft()))
      << main->frameGeometry().x() << "," << main->frameGeometry().y();
  QImage picture(2000, 1500, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  picture.save(QString::fromStdString(Folder / "wide.png"));
  TModalSeam::AnswerOpen(Folder / "wide.png");
  MainForm->ImagePreviewItem->Click();
  ASSERT_FALSE(MainForm->PreviewView.IsNull());
  QWidget* preview = MainForm->PreviewView->WidgetForTesting();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(preview));
  EXPECT_TRUE(room.contains(preview->frameGeometry().topLeft()))
      << preview->frameGeometry().x() << "," << preview->frameGeometry().y();
  EXPECT_LE(preview->frameGeometry().height(), room.height());
  EXPECT_LE(preview->frameGeometry().width(), room.width());
}

}  // namespace
