// File/Open Recent: the palettes opened, imported or saved last, newest first, kept in the
// user's settings (a folder of the test run's own, XDG_CONFIG_HOME), ten at most; a file that
// is gone is taken off with a note; settings that cannot be read stop nothing.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "core/recent_files.h"
#include "window_fixture.h"

namespace {

std::string SettingsFile() {
  return std::string(std::getenv("XDG_CONFIG_HOME")) + "/tinvar/tinvar.conf";
}

class RecentFiles : public MainWindowTest {
 protected:
  void SetUp() override {
    std::filesystem::remove_all(SettingsFile());
    MainWindowTest::SetUp();
  }
  std::vector<std::string> MenuCaptions() { return MainForm->OpenRecentMenu->ItemCaptions(); }
};

TEST_F(RecentFiles, OpenedAndSavedFilesAreKeptNewestFirstAcrossRuns) {
  EXPECT_EQ(MenuCaptions(), (std::vector<std::string>{"-", "Clear list"}));
  const std::string first = OpenSample("first.col");
  const std::string second = OpenSample("second.col");
  TModalSeam::AnswerSave(Folder / "saved.col");
  MainForm->SaveItem->Click();
  Open(first);
  const std::vector<std::string> expected = {first, Folder / "saved.col", second};
  EXPECT_EQ(MainForm->RecentFiles(), expected);
  EXPECT_EQ(MenuCaptions(),
            (std::vector<std::string>{first, Folder / "saved.col", second, "-", "Clear list"}));

  // The next run reads the same list, and a recent file opens from the menu.
  TearDown();
  MainWindowTest::SetUp();
  EXPECT_EQ(MainForm->RecentFiles(), expected);
  MainForm->OpenRecent(second);
  EXPECT_EQ(Doc().Path(), second);
  EXPECT_EQ(MainForm->RecentFiles().front(), second);

  MainForm->ClearRecentItem()->Click();
  EXPECT_EQ(MenuCaptions(), (std::vector<std::string>{"-", "Clear list"}));
  EXPECT_FALSE(MainForm->ClearRecentItem()->Enabled());
  TearDown();
  MainWindowTest::SetUp();
  EXPECT_EQ(MainForm->RecentFiles(), std::vector<std::string>{});
}

TEST_F(RecentFiles, ANameIsShownAsWrittenAmpersandsIncluded) {
  const std::string path = OpenSample("salt&pepper.col");
  EXPECT_EQ(MenuCaptions().front(), path);
}

TEST_F(RecentFiles, AGoneFileIsTakenOffWithANote) {
  const std::string gone = OpenSample("gone.col");
  OpenSample("stays.col");
  std::filesystem::remove(gone);
  MainForm->OpenRecent(gone);
  ASSERT_EQ(TModalSeam::Boxes().size(), 1u);
  EXPECT_EQ(TModalSeam::Boxes()[0].Text,
            "gone.col is gone: it was taken off the list of recent files.");
  EXPECT_EQ(MainForm->RecentFiles(), std::vector<std::string>{Folder / "stays.col"});
  EXPECT_EQ(Doc().Path(), Folder / "stays.col") << "nothing else changed";
}

TEST_F(RecentFiles, SettingsThatCannotBeReadStopNothing) {
  TearDown();
  std::filesystem::create_directories(SettingsFile());  // a folder where the file should be
  testing::internal::CaptureStderr();
  MainWindowTest::SetUp();
  OpenSample();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(MainForm->RecentFiles(), std::vector<std::string>{Folder / "sea.col"});
  EXPECT_NE(said.find("tinvar: cannot read the settings in " + SettingsFile()), std::string::npos)
      << said;
  EXPECT_NE(said.find("tinvar: cannot write the settings"), std::string::npos) << said;
  std::filesystem::remove_all(SettingsFile());
}

// Settings the program did not write are read as none: one line says so, the program
// starts, and the file is never written over, whatever is opened or saved.
TEST_F(RecentFiles, SettingsNotOfThisProgramAreLeftAsTheyAre) {
  std::string nested = "[recent]\nfiles=";
  for (int i = 0; i < 30000; ++i) nested += "@Variant(";
  const std::vector<std::tuple<const char*, std::string, std::string>> files = {
      {"a value nested 30,000 deep", nested + "\n", "a name that is not percent-encoded"},
      {"a list followed by NUL bytes", std::string("[recent]\nfiles=/a.col, /b.col\n\0\0\0", 33),
       "a NUL byte"},
      {"random bytes", "\x93\xff[\x01recent=\x7f\n\xfe", "the first line is not [recent]"},
  };
  for (const auto& [name, content, why] : files) {
    SCOPED_TRACE(name);
    TearDown();
    std::filesystem::create_directories(std::filesystem::path(SettingsFile()).parent_path());
    std::ofstream(SettingsFile(), std::ios::binary) << content;
    testing::internal::CaptureStderr();
    MainWindowTest::SetUp();
    OpenSample();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
    EXPECT_NE(
        said.find("tinvar: cannot read the settings in " + SettingsFile() +
                  " (they are not what this program writes: " + why + "); going on without them"),
        std::string::npos)
        << said;
    EXPECT_EQ(MainForm->RecentFiles(), std::vector<std::string>{Folder / "sea.col"});
    std::ifstream in(SettingsFile(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), content) << "left as it was";
  }
  std::filesystem::remove_all(SettingsFile());
}

}  // namespace
