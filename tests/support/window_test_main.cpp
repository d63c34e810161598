// The window tests run on Qt's offscreen platform unless a display is chosen, with every
// dialog and box answered through the modal seam.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "framework/application.h"
#include "framework/dialogs.h"

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The settings the tests write go to a folder of this run's own, never the user's.
  char folder[] = "/tmp/tinvar-config-XXXXXX";
  if (::mkdtemp(folder) != nullptr) ::setenv("XDG_CONFIG_HOME", folder, 1);
  TApplication application(argc, argv);
  TModalSeam::Engage();
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return result;
}
