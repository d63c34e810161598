// The window tests run on Qt's offscreen platform unless a display is chosen, with every
// dialog and box answered through the modal seam.
#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/application.h"
#include "framework/dialogs.h"

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  TApplication application(argc, argv);
  TModalSeam::Engage();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
