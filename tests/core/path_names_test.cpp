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
