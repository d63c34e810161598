// The About window: its texts, its own six-tick sequence, and that a closed window is gone.
#include <QCoreApplication>
#include <QImage>
#include <QTest>

#include "about_unit.h"
#include "window_fixture.h"

namespace {

// Delivers the pending deferred deletions at once. A test body that does not enter the event loop
// would otherwise find a closed window still alive and its reference not yet null.
void DestroyClosedWindows() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

using AboutWindow = MainWindowTest;

TEST_F(AboutWindow, VersionOpensAWindowWithThePicture) {
  Form1->Version1->Click();
  ASSERT_FALSE(AboutBox.IsNull());
  EXPECT_EQ(AboutBox->Caption(), "About program");
  EXPECT_EQ(AboutBox->ClientWidth(), 292);
  EXPECT_EQ(AboutBox->ClientHeight(), 153);
  EXPECT_TRUE(AboutBox->Showing());
  EXPECT_FALSE(AboutBox->Modal());
  EXPECT_FALSE(AboutBox->Panel1->Visible());
  EXPECT_TRUE(AboutBox->Timer1->Enabled());
  EXPECT_EQ(AboutBox->Timer1->Interval(), 1000);
  EXPECT_EQ(AboutBox->Image1->PictureWidth(), 300);
  EXPECT_EQ(AboutBox->Image1->PictureHeight(), 150);
  EXPECT_EQ(AboutBox->ProductName->Caption(), "Software name:Pelgra");
  EXPECT_EQ(AboutBox->Version->Caption(), "Version:1.0");
  EXPECT_EQ(AboutBox->Comments->Caption(),
            "Comment:  \"Made in a small workshop by the sea\" (tinvar-crew)");
  AboutBox->Close();
  DestroyClosedWindows();
}

// The colours are compared with a margin because JPEG is lossy: a decoded pixel can differ a
// little from the one that was drawn.
TEST(AboutPicture, IsA300By150JpegInTheResources) {
  QImage picture;
  ASSERT_TRUE(picture.load(":/about.jpg", "JPEG"));
  EXPECT_EQ(picture.size(), QSize(300, 150));
  // The olive field, and the red square in the top-left corner.
  EXPECT_NEAR(qRed(picture.pixel(20, 140)), 0x80, 16);
  EXPECT_NEAR(qBlue(picture.pixel(20, 140)), 0, 16);
  EXPECT_GT(qRed(picture.pixel(10, 10)), 200);
}

TEST_F(AboutWindow, EachWindowCountsItsOwnTicksAndClosesAtTheSixth) {
  Form1->Version1->Click();
  // A reference of its own is needed, because the next click makes AboutBox refer to the second
  // window.
  TFormRef<TAboutBox> first = AboutBox;
  first->Timer1Timer();
  Form1->Version1->Click();
  TFormRef<TAboutBox> second = AboutBox;
  ASSERT_NE(first, second);

  // The texts show from the 2nd tick to the 5th.
  const auto textsShownAfter = [](int tick) { return tick >= 2 && tick < 5; };
  // The handler is called directly, so no time passes. The first window stays one tick ahead: at
  // tick 2 it shows its texts while the second, at its own tick 1, must not. A count shared by
  // both windows would already stand at 3 there and fail the check.
  for (int tick = 2; tick <= 6; ++tick) {
    first->Timer1Timer();
    // The sixth tick closes the first window, so its panel is not read after that.
    if (tick < 6) {
      EXPECT_EQ(first->Panel1->Visible(), textsShownAfter(tick)) << "tick " << tick;
    }
    second->Timer1Timer();
    EXPECT_EQ(second->Panel1->Visible(), textsShownAfter(tick - 1)) << "tick " << tick - 1;
  }
  DestroyClosedWindows();
  EXPECT_TRUE(first.IsNull()) << "closed at its sixth tick, and destroyed";
  ASSERT_FALSE(second.IsNull());
  EXPECT_TRUE(second->Showing());
  // The loop gave this window ticks 1 to 5, so this is its sixth.
  second->Timer1Timer();
  DestroyClosedWindows();
  EXPECT_TRUE(second.IsNull());
  EXPECT_TRUE(AboutBox.IsNull()) << "AboutBox reads as no window once its window is gone";
}

TEST_F(AboutWindow, ClosingEarlyDestroysTheWindowAndChangesNothingElse) {
  OpenSample();
  const TPalette before = WorkingPalette;
  Form1->Version1->Click();
  // Two ticks bring the texts up, so the window is closed in the middle of its sequence.
  AboutBox->Timer1Timer();
  AboutBox->Timer1Timer();
  AboutBox->Close();
  DestroyClosedWindows();
  EXPECT_TRUE(AboutBox.IsNull());
  EXPECT_EQ(WorkingPalette, before);
  EXPECT_EQ(Form1->Caption(), "Tinvar sea.col");
}

// The real one-second timer, through the event loop: the texts appear at the 2nd tick,
// go at the 5th, and the window closes and is destroyed at the 6th.
TEST_F(AboutWindow, TheRealTimerRunsTheWholeSequenceThroughTheEventLoop) {
  Form1->Version1->Click();
  TFormRef<TAboutBox> box = AboutBox;
  ASSERT_FALSE(box.IsNull());
  EXPECT_FALSE(box->Panel1->Visible());

  // Each wait returns as soon as its condition holds, and the limits leave room for a slow
  // machine: the second tick is due after about two seconds, the fifth three seconds later and the
  // sixth one second after that.
  ASSERT_TRUE(QTest::qWaitFor([&] { return box->Panel1->Visible(); }, 4000));
  EXPECT_EQ(box->TickCount, 2);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !box->Panel1->Visible(); }, 5000));
  EXPECT_EQ(box->TickCount, 5);
  EXPECT_TRUE(box->Showing());
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        // Deletions are delivered inside the condition, so that the reference can turn null while
        // the wait still runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return box.IsNull();
      },
      3000))
      << "closed and destroyed at the 6th tick";
}

}  // namespace
