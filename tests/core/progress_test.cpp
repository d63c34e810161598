#include "core/progress.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/picture/remap.h"

namespace {

// What the progress window says, from what the work said of itself.
TEST(Progress, TheWindowSaysWhatTheWorkDoesAndHowFar) {
  const struct {
    const char* Stage;
    int Permille;
    const char* Text;
  } cases[] = {{nullptr, -1, "Opening the picture..."},
               {"Choosing banks", -1, "Choosing banks..."},
               {"Choosing banks", 0, "Choosing banks: 0%"},
               {"Choosing banks", 409, "Choosing banks: 40%"},
               {"Drawing the picture", 1000, "Drawing the picture: 100%"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ProgressText("Opening the picture", c.Stage, c.Permille), c.Text);
  }
}

// The work says it to the progress of its own thread alone, bounded, and nothing where no one
// watches; a remap says how far it has drawn.
TEST(Progress, WorkSaysItToItsOwnThreadsProgress) {
  TProgress watched;
  std::thread([&] {
    const TProgressScope scope(watched);
    ReportProgress("Choosing banks", 3, 4);
    EXPECT_EQ(watched.Permille.load(), 750);
    ReportProgress("Choosing banks", 9, 4);
    EXPECT_EQ(watched.Permille.load(), 1000);
    ReportProgress("Reading");
    EXPECT_EQ(watched.Permille.load(), -1);
    TPicture picture;
    picture.Width = 4;
    picture.Height = 50;
    picture.Pixels.assign(200, 0x808080);
    RemapPicture(picture, TPalette{}, TDither::None);
    EXPECT_STREQ(watched.Stage.load(), "Drawing the picture");
    EXPECT_EQ(watched.Permille.load(), 980) << "the last row begun";
  }).join();
  // This thread's progress hears nothing of another thread's work.
  TProgress mine;
  const TProgressScope scope(mine);
  std::thread([&] { ReportProgress("Choosing banks", 1, 2); }).join();
  EXPECT_EQ(mine.Stage.load(), nullptr);
  ReportProgress("Choosing banks", 1, 2);
  EXPECT_EQ(mine.Permille.load(), 500);
  {
    const TProgressMuted step;  // a step of the banks' work leaves their word standing
    ReportProgress("Choosing colours", 1, 4);
  }
  EXPECT_STREQ(mine.Stage.load(), "Choosing banks");
  ReportProgress("Choosing banks", 3, 4);
  EXPECT_EQ(mine.Permille.load(), 750);
  // Under the same word the bar never goes back; another word starts its own.
  ReportProgress("Choosing banks", 0, 8);
  EXPECT_EQ(mine.Permille.load(), 750);
  ReportProgress("Choosing banks", 7, 8);
  EXPECT_EQ(mine.Permille.load(), 875);
  ReportProgress("Drawing the picture", 0, 8);
  EXPECT_EQ(mine.Permille.load(), 0);
}

}  // namespace
