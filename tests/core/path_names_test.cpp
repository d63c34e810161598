#include "core/path_names.h"

#include <gtest/gtest.h>

TEST(ExtractName, KeepsWhatFollowsTheLastSlash) {
  const std::pair<std::string, std::string> cases[] = {
      {"/home/ada/pal/sea.col", "sea.col"},
      {"sea.col", "sea.col"},
      {"pal/sea.col", "sea.col"},
      {"/home/ada/pal/", ""},
      {"", ""},
      {"C:\\pal\\sea.col", "C:\\pal\\sea.col"},
      {"/tmp/back\\slash.pl", "back\\slash.pl"},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(ExtractName(path), name) << path;
}

// A save proposes its file beside the one imported: the extension changed, never the folder.
TEST(PathBeside, TakesTheNamesExtensionOnlyInItsFolder) {
  const std::pair<std::string, std::string> cases[] = {
      {"/home/ada/title.png", "/home/ada/title.col"}, {"title.tar.gz", "title.tar.col"},
      {"/home/ada.d/title", "/home/ada.d/title.col"},  // a dot in a folder is no extension
      {"/home/ada/.hidden", "/home/ada/.hidden.col"}, {"", ".col"},
  };
  for (const auto& [path, beside] : cases) EXPECT_EQ(PathBeside(path, ".col"), beside) << path;
}
