// File › Export for the machine: the tiles, map and palette words of the Image preview's
// picture as the view's machine loads them, written beside the tiles' file; and the preview
// saying how many tiles the picture takes.
#include <QImage>
#include <QTest>

#include <filesystem>

#include "core/entry_encoding.h"
#include "core/tiles/machine_tiles.h"
#include "window_fixture.h"

namespace {

class MachineExport : public MainWindowTest {
 protected:
  // 24 x 16 pixels: the same 8 x 8 pattern three times (once mirrored) over three flat tiles
  // of one colour.
  std::string Screen() {
    QImage image(24, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 24; ++x) {
        const int tx = x / 8 == 1 ? 7 - x % 8 : x % 8;
        const bool pattern = y < 8 && (tx + 2 * (y % 8)) % 5 < 2;
        image.setPixel(
            x, y, y < 8 ? (pattern ? qRgb(200, 30, 30) : qRgb(20, 20, 120)) : qRgb(30, 160, 60));
      }
    }
    const std::string path = Folder / "screen.png";
    image.save(QString::fromStdString(path));
    return path;
  }
  TPictureWindow& Preview() {
    TModalSeam::AnswerOpen(Screen());
    MainForm->ImagePreviewItem->Click();
    return *MainForm->PreviewView.Get();
  }
  static void Choose(const std::string& caption) {
    for (std::size_t at = 0; at < MainForm->MachineItems.size(); ++at) {
      if (MainForm->MachineItems[at]->Caption() == caption) ChooseMachineAt(at);
    }
    // The question of the palette's words is not what these tests read.
    EXPECT_TRUE(TModalSeam::Unexpected().empty());
    TModalSeam::Reset();
  }
};

TEST_F(MachineExport, WritesWhatTheMachineLoadsBesideTheTilesFile) {
  OpenSample();
  Choose("SNES backgrounds");
  TPictureWindow& preview = Preview();
  EXPECT_TRUE(MainForm->ExportForMachineItem->Enabled());
  MainForm->PaletteFromPictureItem->Click();
  // The mirrored pattern is the first tile flipped: 2 tiles stored for the 6 cells.
  EXPECT_NE(preview.Status->Caption().find("; 2 tiles of 1,024"), std::string::npos)
      << preview.Status->Caption();
  TModalSeam::AnswerSave(Folder / "title.chr");
  MainForm->ExportForMachineItem->Click();
  ASSERT_EQ(TModalSeam::Boxes().size(), 1u);
  EXPECT_EQ(TModalSeam::Boxes()[0].Text,
            "Wrote title.chr, title.map and title.pal: 2 tiles of 1,024.");
  EXPECT_EQ(std::filesystem::file_size(Folder / "title.chr"), 2u * 32);
  EXPECT_EQ(std::filesystem::file_size(Folder / "title.map"), 32u * 2 * 2);
  // The palette file: the working palette's eight banks in the SNES's words, entry 0 first.
  const std::vector<std::uint8_t> pal = ReadBytes(Folder / "title.pal");
  ASSERT_EQ(pal.size(), 128u * 2);
  for (int e = 0; e < 128; ++e) {
    const auto bytes = EntryBytes(Doc().Working()[e], Doc().Encoding());
    ASSERT_EQ(pal[2 * e], bytes[0]) << e;
    ASSERT_EQ(pal[2 * e + 1], bytes[1]) << e;
  }
  // Written again to the same files: no question; beside another tiles file whose map is
  // someone's, the question, and a No writes nothing.
  TModalSeam::AnswerSave(Folder / "title.chr");
  MainForm->ExportForMachineItem->Click();
  const std::string theirs = Folder.Write("other.map", {1, 2, 3});
  TModalSeam::AnswerSave(Folder / "other.chr");
  TModalSeam::AnswerReplace(false);
  MainForm->ExportForMachineItem->Click();
  EXPECT_FALSE(std::filesystem::exists(Folder / "other.chr"));
  EXPECT_EQ(ReadBytes(theirs), (std::vector<std::uint8_t>{1, 2, 3}));
}

// The Game Boy Color's attribute map goes beside its map; a machine without tiles offers no
// export and its preview counts none.
TEST_F(MachineExport, FollowsTheMachinesFiles) {
  OpenSample();
  Choose("Game Boy Color backgrounds");
  TPictureWindow& preview = Preview();
  TModalSeam::AnswerSave(Folder / "gbc.chr");
  MainForm->ExportForMachineItem->Click();
  ASSERT_EQ(TModalSeam::Boxes().size(), 1u);
  EXPECT_EQ(TModalSeam::Boxes()[0].Text.rfind("Wrote gbc.chr, gbc.map, gbc.atr and gbc.pal: ", 0),
            0u)
      << TModalSeam::Boxes()[0].Text;
  EXPECT_EQ(std::filesystem::file_size(Folder / "gbc.atr"), 32u * 2);
  EXPECT_EQ(std::filesystem::file_size(Folder / "gbc.pal"), 32u * 2);
  for (const std::string machine :
       {"Neo Geo", "SNES sprites", "Plain 16-bit display (RGB565, no banks)"}) {
    Choose(machine);
    EXPECT_FALSE(MainForm->ExportForMachineItem->Enabled()) << machine;
    EXPECT_EQ(preview.Status->Caption().find("tiles of"), std::string::npos) << machine;
  }
}

// A picture of more tiles than video memory holds beside the map: the preview says so, and the
// export is not offered.
TEST_F(MachineExport, MoreTilesThanTheMapNamesAreSaidAndNothingIsWritten) {
  OpenSample();
  Choose("Game Gear backgrounds");
  QImage noise(256, 160, QImage::Format_RGB32);
  for (int y = 0; y < 160; ++y) {
    for (int x = 0; x < 256; ++x)
      noise.setPixel(x, y, (x * 7919 + y * 104729) % 3 == 0 ? qRgb(250, 250, 250) : qRgb(0, 0, 0));
  }
  for (int cell = 0; cell < 640; ++cell) {  // each 8 x 8 cell its number in its first row
    for (int bit = 0; bit < 8; ++bit) {
      noise.setPixel(cell % 32 * 8 + bit, cell / 32 * 8,
                     (cell >> bit) & 1 ? qRgb(250, 250, 250) : qRgb(0, 0, 0));
    }
    noise.setPixel(cell % 32 * 8, cell / 32 * 8 + 1,
                   cell >= 256 ? qRgb(250, 250, 250) : qRgb(0, 0, 0));
    noise.setPixel(cell % 32 * 8 + 1, cell / 32 * 8 + 1,
                   cell >= 512 ? qRgb(250, 250, 250) : qRgb(0, 0, 0));
  }
  const std::string path = Folder / "noise.png";
  noise.save(QString::fromStdString(path));
  TModalSeam::AnswerOpen(path);
  MainForm->ImagePreviewItem->Click();
  TPictureWindow& preview = *MainForm->PreviewView.Get();
  EXPECT_NE(preview.Status->Caption().find(
                "more than the 448 that fit in its 16,384 bytes of video memory beside its "
                "1,792-byte map and its 256-byte sprite table: a smaller picture, or one of "
                "fewer distinct tiles, fits"),
            std::string::npos)
      << preview.Status->Caption();
  EXPECT_FALSE(MainForm->ExportForMachineItem->Enabled());
  EXPECT_FALSE(preview.ExportForMachineItem->Enabled());
  MainForm->ExportForMachineItem->Click();
  EXPECT_TRUE(TModalSeam::Boxes().empty());
  for (const char* name : {"noise.chr", "noise.map", "noise.pal"}) {
    EXPECT_FALSE(std::filesystem::exists(Folder / name)) << name;
  }
}

// The names written are the names asked about: the picture's own name beside it is proposed,
// the tiles go to the name typed whatever its extension, and every file of the user's it
// would replace is named in one question, whose No writes nothing.
TEST_F(MachineExport, WritesTheNamesAskedAboutAndAsksOnceForEveryFileReplaced) {
  OpenSample();
  Choose("SNES backgrounds");
  Preview();
  MainForm->PaletteFromPictureItem->Click();
  const std::string mine = Folder.Write("title.chr", {7, 7, 7});
  const std::string map = Folder.Write("title.map", {8});
  TModalSeam::AnswerSave(Folder / "title.v2");
  TModalSeam::AnswerReplace(false);
  MainForm->ExportForMachineItem->Click();
  EXPECT_EQ(TModalSeam::ProposedNames().back(), Folder / "screen.chr");
  ASSERT_EQ(TModalSeam::Boxes().size(), 1u);
  EXPECT_EQ(TModalSeam::Boxes()[0].Text, "title.map exists. Replace it?");
  EXPECT_EQ(ReadBytes(map), std::vector<std::uint8_t>{8});
  EXPECT_FALSE(std::filesystem::exists(Folder / "title.v2"));

  // Again from the preview, with the main window's key.
  TModalSeam::AnswerSave(Folder / "title.v2");
  TModalSeam::AnswerReplace(true);
  QWidget* preview = MainForm->PreviewView.Get()->WidgetForTesting();
  MainForm->PreviewView.Get()->Show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(preview));
  QTest::keyClick(preview, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(QTest::qWaitFor([] { return TModalSeam::Boxes().size() == 3; }, 2000));
  ASSERT_EQ(TModalSeam::Boxes().size(), 3u);
  EXPECT_EQ(TModalSeam::Boxes()[2].Text,
            "Wrote title.v2, title.map and title.pal: 2 tiles of 1,024.");
  EXPECT_EQ(std::filesystem::file_size(Folder / "title.v2"), 2u * 32);
  EXPECT_EQ(ReadBytes(mine), (std::vector<std::uint8_t>{7, 7, 7})) << "the user's tiles stay";

  // Over a whole set of the user's: one question names them all.
  const std::string pal = Folder.Write("set.pal", {1});
  Folder.Write("set.chr", {1});
  Folder.Write("set.map", {1});
  TModalSeam::AnswerSave(Folder / "set.chr");
  TModalSeam::AnswerReplace(false);
  MainForm->ExportForMachineItem->Click();
  ASSERT_EQ(TModalSeam::Boxes().size(), 4u);
  EXPECT_EQ(TModalSeam::Boxes()[3].Text, "set.chr, set.map and set.pal exist. Replace them?");
  EXPECT_EQ(ReadBytes(pal), std::vector<std::uint8_t>{1});

  // A tiles' file named as the map would be written twice: refused, naming a better name.
  TModalSeam::AnswerSave(Folder / "level.map");
  MainForm->ExportForMachineItem->Click();
  ASSERT_EQ(TModalSeam::Boxes().size(), 5u);
  EXPECT_EQ(TModalSeam::Boxes()[4].Kind, TModalKind::Error);
  EXPECT_EQ(TModalSeam::Boxes()[4].Text,
            "level.map would hold the tiles and another of the files: name the tiles' file "
            "otherwise, such as level.chr.");
  EXPECT_FALSE(std::filesystem::exists(Folder / "level.map"));
}

}  // namespace
