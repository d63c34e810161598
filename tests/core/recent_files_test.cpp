// The list of recent files, and the text of the settings file that keeps it: what the
// program writes it reads back, names of any bytes included, and nothing else.
#include "core/recent_files.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(RecentFileList, TheNewestComesFirstOnceAndTenStay) {
  std::vector<std::string> list;
  for (int i = 0; i < 12; ++i) list = WithRecentFile(list, "/p/" + std::to_string(i));
  ASSERT_EQ(list.size(), RecentFilesKept);
  EXPECT_EQ(list.front(), "/p/11");
  EXPECT_EQ(list.back(), "/p/2");
  list = WithRecentFile(list, "/p/5");
  EXPECT_EQ(list.front(), "/p/5");
  EXPECT_EQ(std::count(list.begin(), list.end(), "/p/5"), 1);
  EXPECT_EQ(WithoutFile(list, "/p/5").size(), RecentFilesKept - 1);
}

TEST(RecentFileList, TheSettingsTextReadsBackAndNothingElseIsRead) {
  const std::vector<std::vector<std::string>> lists = {
      {}, {"/a.col"}, {"/x y/sea, sky.col", "/\xff\xfe.pl", "rel/100%.col", "/a=b;c\"d\".col"}};
  for (const auto& list : lists) {
    EXPECT_EQ(ReadRecentFilesText(RecentFilesText(list)), list) << RecentFilesText(list);
  }
  EXPECT_EQ(RecentFilesText({"/a b.col", "/c.col"}), "[recent]\nfiles=/a%20b.col, /c.col\n");
  // As Qt's settings wrote it before: no files at all, or an empty list.
  const std::vector<std::pair<std::string, std::vector<std::string>>> read = {
      {"", {}},
      {"[recent]\nfiles=@Invalid()\n", {}},
      {"[recent]\r\nfiles=/a.col,/b%2Cc.col\r\n", {"/a.col", "/b,c.col"}},
  };
  for (const auto& [text, files] : read) EXPECT_EQ(ReadRecentFilesText(text), files) << text;
  for (const char* text :
       {"[recent]\nfiles=@Variant(\\0\\0)\n", "[General]\nfiles=/a.col\n",
        "[recent]\nfiles=/a.col\nother=1\n", "[recent]\nfiles=/a b.col\n",
        "[recent]\nfiles=/a%2.col\n", "[recent]\nfiles=/a.col, , /b.col\n", "files=/a.col\n"}) {
    EXPECT_EQ(ReadRecentFilesText(text), std::nullopt) << text;
  }
  EXPECT_EQ(ReadRecentFilesText(std::string("[recent]\nfiles=/a.col\n\0", 23)), std::nullopt);
}

}  // namespace
