// The About window: its texts, its own six-tick sequence, and that a closed window is gone.
#include <QCoreApplication>
#include <QImage>
#include <QTest>

#include "about_window.h"
#include "window_fixture.h"

namespace {

// Follows About windows from the menu click to their destruction. Each click on VersionItem opens
// a separate window and points LatestAbout at it, and each ClockTick advances that window's own
// count until the sixth closes it. Closing only schedules the deletion, so tests that tick by hand
// call DestroyClosedWindows to deliver the pending deletes before expecting a TFormRef to read as
// null.
void DestroyClosedWindows() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

using AboutWindow = MainWindowTest;

TEST_F(AboutWindow, VersionOpensAWindowWithThePicture) {
  MainForm->VersionItem->Click();
  ASSERT_FALSE(MainForm->LatestAbout.IsNull());
  EXPECT_EQ(MainForm->LatestAbout->Caption(), "About program");
  EXPECT_EQ(MainForm->LatestAbout->ClientWidth(), 292);
  EXPECT_EQ(MainForm->LatestAbout->ClientHeight(), 153);
  EXPECT_TRUE(MainForm->LatestAbout->Showing());
  EXPECT_FALSE(MainForm->LatestAbout->Modal());
  EXPECT_FALSE(MainForm->LatestAbout->TextPanel->Visible());
  EXPECT_TRUE(MainForm->LatestAbout->ClockTimer->Enabled());
  EXPECT_EQ(MainForm->LatestAbout->ClockTimer->Interval(), 1000);
  EXPECT_EQ(MainForm->LatestAbout->Picture->PictureWidth(), 300);
  EXPECT_EQ(MainForm->LatestAbout->Picture->PictureHeight(), 150);
  EXPECT_EQ(MainForm->LatestAbout->ProductName->Caption(), "Software name:Pelgra");
  EXPECT_EQ(MainForm->LatestAbout->Version->Caption(), "Version:1.0");
  EXPECT_EQ(MainForm->LatestAbout->Comments->Caption(),
            "Comment:  \"Made in a small workshop by the sea\" (tinvar-crew)");
  MainForm->LatestAbout->Close();
  DestroyClosedWindows();
}

// Needs no window, as it reads the picture straight from the resources.
TEST(AboutPicture, IsA300By150JpegInTheResources) {
  QImage picture;
  ASSERT_TRUE(picture.load(":/about.jpg", "JPEG"));
  EXPECT_EQ(picture.size(), QSize(300, 150));
  // The olive field, and the red square in the top-left corner.
  EXPECT_NEAR(qRed(picture.pixel(20, 140)), 0x80, 16);
  // JPEG is lossy, so colours are compared within a tolerance.
  EXPECT_NEAR(qBlue(picture.pixel(20, 140)), 0, 16);
  EXPECT_GT(qRed(picture.pixel(10, 10)), 200);
}

TEST_F(AboutWindow, EachWindowCountsItsOwnTicksAndClosesAtTheSixth) {
  MainForm->VersionItem->Click();
  TFormRef<TAboutWindow> first = MainForm->LatestAbout;
  // Puts the first window one tick ahead, so a shared count would show up in the loop below.
  first->ClockTick();
  MainForm->VersionItem->Click();
  TFormRef<TAboutWindow> second = MainForm->LatestAbout;
  ASSERT_NE(first, second);

  // The texts show from the 2nd tick to the 5th.
  const auto textsShownAfter = [](int tick) { return tick >= 2 && tick < 5; };
  for (int tick = 2; tick <= 6; ++tick) {
    first->ClockTick();
    // At tick 6 the first window has closed, so its panel is no longer read. The second is one
    // behind: when the first hides its texts at 5, the second still shows them at 4.
    if (tick < 6) {
      EXPECT_EQ(first->TextPanel->Visible(), textsShownAfter(tick)) << "tick " << tick;
    }
    second->ClockTick();
    EXPECT_EQ(second->TextPanel->Visible(), textsShownAfter(tick - 1)) << "tick " << tick - 1;
  }
  DestroyClosedWindows();
  EXPECT_TRUE(first.IsNull()) << "closed at its sixth tick, and destroyed";
  ASSERT_FALSE(second.IsNull());
  EXPECT_TRUE(second->Showing());
  // The loop gave the second window five ticks; this is its sixth.
  second->ClockTick();
  DestroyClosedWindows();
  EXPECT_TRUE(second.IsNull());
  EXPECT_TRUE(MainForm->LatestAbout.IsNull())
      << "MainForm->LatestAbout reads as no window once its window is gone";
}

TEST_F(AboutWindow, ClosingEarlyDestroysTheWindowAndChangesNothingElse) {
  OpenSample();
  const TPalette before = Doc().Working();
  MainForm->VersionItem->Click();
  MainForm->LatestAbout->ClockTick();
  // The second tick brings up the texts, so the window is closed in the middle of its sequence.
  MainForm->LatestAbout->ClockTick();
  MainForm->LatestAbout->Close();
  DestroyClosedWindows();
  EXPECT_TRUE(MainForm->LatestAbout.IsNull());
  EXPECT_EQ(Doc().Working(), before);
  EXPECT_EQ(MainForm->Caption(), "Tinvar sea.col");
}

// The real one-second timer, through the event loop: the texts appear at the 2nd tick,
// go at the 5th, and the window closes and is destroyed at the 6th.
TEST_F(AboutWindow, TheRealTimerRunsTheWholeSequenceThroughTheEventLoop) {
  MainForm->VersionItem->Click();
  TFormRef<TAboutWindow> box = MainForm->LatestAbout;
  ASSERT_FALSE(box.IsNull());
  EXPECT_FALSE(box->TextPanel->Visible());

  // The second tick is due after about two seconds, so the limit leaves room for a slow machine.
  // The wait ends as soon as the texts show, which lets the exact count be checked next.
  ASSERT_TRUE(QTest::qWaitFor([&] { return box->TextPanel->Visible(); }, 4000));
  EXPECT_EQ(box->TickCount, 2);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !box->TextPanel->Visible(); }, 5000));
  EXPECT_EQ(box->TickCount, 5);
  EXPECT_TRUE(box->Showing());
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        // Delivers pending deletes on every poll, so the destruction does not depend on returning
        // to an outer event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return box.IsNull();
      },
      3000))
      << "closed and destroyed at the 6th tick";
}

}  // namespace
