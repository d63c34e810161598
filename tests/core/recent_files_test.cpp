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
  const auto files = [](std::vector<std::string> list) { return TSettings{std::move(list), {}}; };
  const std::vector<TSettings> written = {
      {},
      files({"/a.col"}),
      files({"/x y/sea, sky.col", "/\xff\xfe.pl", "rel/100%.col", "/a=b;c\"d\".col"}),
      {{"/a.col"}, {{"preview", {800, 40, 660, 540}}, {"compare", {-20, 0, 520, 480}}}},
      {{}, {}, {{"machine", "snes"}, {"layer", "sprites"}, {"tile", "8x16"}}},
      {{"/a.col"}, {{"preview", {1, 2, 3, 4}}}, {{"banks", "16x16"}, {"reserve-zero", "yes"}}},
      {{"/a.col", "/b.col", "/c.col"}, {}, {}, {{"/b.col", "bgr555le"}, {"/c.col", "md"}}},
  };
  for (const TSettings& settings : written) {
    EXPECT_EQ(ReadSettingsText(SettingsText(settings)), settings) << SettingsText(settings);
  }
  EXPECT_EQ(SettingsText(files({"/a b.col", "/c.col"})), "[recent]\nfiles=/a%20b.col, /c.col\n");
  // A file's words go beside the list only when some file has words of its own, and only a
  // recent file's.
  EXPECT_EQ(SettingsText({{"/a.col", "/b.col"}, {}, {}, {{"/b.col", "md"}, {"/gone.col", "md"}}}),
            "[recent]\nfiles=/a.col, /b.col\nwords=rgb565le, md\n");
  EXPECT_EQ(SettingsText({{"/a.col"}, {}, {}, {{"/gone.col", "md"}}}), "[recent]\nfiles=/a.col\n");
  EXPECT_EQ(SettingsText({{}, {{"preview", {1, 2, 3, 4}}}}),
            "[recent]\nfiles=@Invalid()\n[windows]\npreview=@Rect(1 2 3 4)\n");
  // As Qt's settings wrote it before: no files at all, or an empty list.
  const std::vector<std::pair<std::string, TSettings>> read = {
      {"", {}},
      {"[recent]\nfiles=@Invalid()\n", {}},
      {"[recent]\r\nfiles=/a.col,/b%2Cc.col\r\n", files({"/a.col", "/b,c.col"})},
  };
  for (const auto& [text, settings] : read) EXPECT_EQ(ReadSettingsText(text), settings) << text;
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"[recent]\nfiles=@Variant(\\0\\0)\n", "a name that is not percent-encoded"},
      {"[General]\nfiles=/a.col\n", "the first line is not [recent]"},
      {"[recent]\nfiles=/a.col\nother=1\n", "more than the list of recent files"},
      {"[recent]\nfiles=/a b.col\n", "a name that is not percent-encoded"},
      {"[recent]\nfiles=/a%2.col\n", "a name that is not percent-encoded"},
      {"[recent]\nfiles=/a.col, , /b.col\n", "a name that is not percent-encoded"},
      {"files=/a.col\n", "the first line is not [recent]"},
      {std::string("[recent]\nfiles=/a.col\n\0", 23), "a NUL byte"},
      {"[recent]\nfiles=\n[windows]\nmain=@Rect(1 2 3 4)\n", "a window that is none"},
      {"[recent]\nfiles=\n[windows]\npreview=@Rect(1 2 3 4)\npreview=@Rect(1 2 3 4)\n",
       "or one twice"},
      {"[recent]\nfiles=\n[windows]\npreview=@Rect(1 2 0 4)\n", "@Rect(left top width height)"},
      {"[recent]\nfiles=\n[windows]\npreview=@Rect(1 2 3)\n", "@Rect(left top width height)"},
      {"[recent]\nfiles=\n[windows]\npreview=@Rect(1  2 3 4)\n", "@Rect(left top width height)"},
      {"[recent]\nfiles=\n[windows]\npreview=@Size(3 4)\n", "@Rect(left top width height)"},
      {"[recent]\nfiles=\n[view]\ncolour=red\n", "a setting of the view that is none"},
      {"[recent]\nfiles=\n[view]\nlevels=full\nlevels=full\n", "or one twice"},
      {"[recent]\nfiles=\n[view]\nmachine=SNES\n", "no short word"},
      {"[recent]\nfiles=\n[view]\nmachine=\n", "no short word"},
      {"[recent]\nfiles=\n[view]\ntile=8x8\n[windows]\npreview=@Rect(1 2 3 4)\n",
       "a setting of the view that is none"},
      {"[recent]\nfiles=/a.col, /b.col\nwords=md\n", "fewer files' words"},
      {"[recent]\nfiles=/a.col\nwords=md, md\n", "more files' words"},
      {"[recent]\nfiles=/a.col\nwords=MD\n", "no short word"},
      {"[recent]\nfiles=/a.col\nwords=\n", "no short word"},
      {"[recent]\nfiles=/a.col\n[view]\nmachine=snes\nwords=md\n",
       "a setting of the view that is none"},
  };
  for (const auto& [text, expected] : refused) {
    std::string why;
    EXPECT_EQ(ReadSettingsText(text, &why), std::nullopt) << text;
    EXPECT_NE(why.find(expected), std::string::npos) << text << ": " << why;
  }
}

// A window goes where it was left only while its title bar is whole on a screen; its size is
// bounded by that screen, and no place read from a file overflows the sums.
TEST(WindowPlaces, AWindowGoesWhereItsTitleBarIsWholeOnAScreen) {
  const std::vector<TWindowPlace> screens = {{0, 0, 1600, 1000}, {1600, 200, 1280, 800}};
  const int title = 30;
  const std::vector<std::pair<TWindowPlace, std::optional<TWindowPlace>>> cases = {
      {{100, 50, 660, 500}, TWindowPlace{100, 50, 660, 500}},
      {{2000, 300, 600, 400}, TWindowPlace{2000, 300, 600, 400}},  // on the second screen
      {{0, 0, 1600, 1000}, TWindowPlace{0, 0, 1600, 970}},         // no taller than the room
      {{100, 900, 660, 500}, TWindowPlace{100, 900, 660, 70}},
      {{-500, -400, 700, 600}, std::nullopt},  // the title bar above and left of the screen
      {{1000, 100, 700, 300}, std::nullopt},   // across two screens
      {{1700, 100, 600, 400}, std::nullopt},   // above the second screen's top
      {{100, 980, 400, 300}, std::nullopt},    // the title bar cut at the bottom
      {{2147483000, 0, 1000, 100}, std::nullopt},
      {{-2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647}, std::nullopt},
      {{0, 0, 2147483647, 2147483647}, TWindowPlace{0, 0, 1600, 970}},
  };
  for (const auto& [place, expected] : cases) {
    EXPECT_EQ(PlaceOnScreens(place, title, screens), expected)
        << place.Left << " " << place.Top << " " << place.Width << " " << place.Height;
  }
  EXPECT_EQ(PlaceOnScreens({10, 10, 100, 100}, title, {}), std::nullopt) << "no screen";
}

}  // namespace
