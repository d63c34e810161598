// View › Levels and View › Machine in the window: the swatches and the colour dialog at the
// levels chosen with the palette unchanged, and a machine setting the encoding, the banks and
// the levels at once, its check following them.
#include <QTest>

#include <filesystem>
#include <fstream>

#include "window_fixture.h"

namespace {

using MachinesInTheWindow = MainWindowTest;

void DoubleClick(int entry) {
  const TRect cell = CellRect(entry);
  const QPoint at(cell.Left + 8, cell.Top + 8);
  QWidget* grid = MainForm->SwatchGrid->WidgetForTesting();
  QTest::mousePress(grid, Qt::LeftButton, {}, at);
  QTest::mouseRelease(grid, Qt::LeftButton, {}, at);
  QTest::mouseDClick(grid, Qt::LeftButton, {}, at);
  QTest::mouseRelease(grid, Qt::LeftButton, {}, at);
}

TColor SwatchAt(int entry) {
  const TRect cell = CellRect(entry);
  return MainForm->SwatchGrid->Canvas().Pixel(cell.Left + 8, cell.Top + 8);
}

TEST_F(MachinesInTheWindow, LevelsShowTheFieldsScaledAndTheDialogStartsThere) {
  OpenSample();
  const TColor kept = Doc().Working()[31];  // (224, 0, 248)
  const TColor full = LevelledColor(kept, OwnEncoding, TLevels::Full);
  ASSERT_EQ(full, JoinColor({230, 0, 255}));
  const std::string line = MainForm->EntryList->Item(31);
  EXPECT_TRUE(MainForm->LevelsItems[0]->Checked());
  MainForm->LevelsItems[1]->Click();  // Full range
  EXPECT_TRUE(MainForm->LevelsItems[1]->Checked());
  EXPECT_EQ(SwatchAt(31), full);
  EXPECT_EQ(MainForm->EntryList->Item(31), line);
  EXPECT_FALSE(Doc().Modified());
  EXPECT_FALSE(MainForm->UndoItem->Enabled());
  // The colour dialog starts from the colour seen, and a colour chosen comes in at its level.
  TModalSeam::AnswerCancel(TModalKind::ColorDialog);
  DoubleClick(31);
  EXPECT_EQ(MainForm->ColorDialog.Color, full);
  EXPECT_FALSE(Doc().Modified()) << "cancelled";
  TModalSeam::AnswerColor(JoinColor({250, 0, 0}));
  DoubleClick(31);
  EXPECT_EQ(Doc().Working()[31], JoinColor({240, 0, 0})) << "250 is nearest the level of 30";
  MainForm->LevelsItems[0]->Click();
  EXPECT_EQ(SwatchAt(31), JoinColor({240, 0, 0}));
}

TEST_F(MachinesInTheWindow, AMachineSetsTheEncodingTheBanksAndTheLevelsAtOnce) {
  OpenSample();
  EXPECT_TRUE(MainForm->MachineItems[0]->Checked()) << "a plain display at first";
  MainForm->MachineItems[7]->Click();  // Mega Drive / Genesis
  EXPECT_EQ(Doc().Encoding(), *EncodingNamed("md"));
  EXPECT_EQ(Doc().Banks(), (TBankLayout{4, 16, true}));
  EXPECT_EQ(Doc().Levels(), TLevels::Measured);
  EXPECT_TRUE(MainForm->MachineItems[7]->Checked());
  EXPECT_TRUE(MainForm->BankItems[3]->Checked());
  EXPECT_TRUE(MainForm->ReserveZeroItem->Checked());
  EXPECT_TRUE(MainForm->LevelsItems[2]->Checked());
  EXPECT_FALSE(Doc().Modified()) << "no colour changed";
  // Another setting no machine has: no machine is checked.
  MainForm->LevelsItems[1]->Click();
  for (TMenuItem* item : MainForm->MachineItems) EXPECT_FALSE(item->Checked());
  // The GBA's backgrounds and sprites share their settings: the one chosen stays checked.
  MainForm->MachineItems[4]->Click();
  EXPECT_TRUE(MainForm->MachineItems[4]->Checked());
  EXPECT_FALSE(MainForm->MachineItems[3]->Checked());
  MainForm->MachineItems[0]->Click();
  EXPECT_EQ(Doc().Encoding(), OwnEncoding);
  EXPECT_TRUE(Doc().Banks().None());
  EXPECT_EQ(Doc().Levels(), TLevels::Shifted);
}

// The machine, its layer, the tile size (and without a machine the encoding, banks and
// levels) are kept between sessions; settings that name nothing known are said and left.
TEST_F(MachinesInTheWindow, TheViewIsKeptBetweenSessions) {
  const std::string settings = std::string(std::getenv("XDG_CONFIG_HOME")) + "/tinvar/tinvar.conf";
  std::filesystem::remove(settings);
  // The window goes (keeping its view), then a new one starts, as in a next session.
  const auto restart = [this](const std::function<void()>& between = {}) {
    Window.reset();
    if (between) between();
    Window = std::make_unique<TMainWindow>();
    MainForm = Window.get();
  };
  restart();
  const TMachine* sprites = MachineNamed("snes", "sprites");
  MainForm->MachineItems[static_cast<std::size_t>(sprites - Machines().data())]->Click();
  MainForm->TileItems[2]->Click();  // 8 x 16
  restart();
  EXPECT_TRUE(
      MainForm->MachineItems[static_cast<std::size_t>(sprites - Machines().data())]->Checked());
  EXPECT_EQ(Doc().Banks(), sprites->Banks);
  EXPECT_EQ(Doc().View().Tile, (TTileSize{8, 16}));
  // It stays through Open: a raw file in the SNES's words opens in them.
  const auto bytes = EncodePalette(Doc().Working(), sprites->Encoding);
  Doc().OpenAny(Folder.Write("title.bin", std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
  EXPECT_EQ(Doc().Encoding(), sprites->Encoding);

  MainForm->LevelsItems[2]->Click();  // Measured: no machine any more, each setting its own
  restart();
  EXPECT_EQ(Doc().Levels(), TLevels::Measured);
  EXPECT_EQ(Doc().Encoding(), sprites->Encoding);
  EXPECT_EQ(Doc().Banks(), sprites->Banks);

  testing::internal::CaptureStderr();
  restart([&] {
    std::ofstream(settings) << "[recent]\nfiles=@Invalid()\n[view]\nmachine=c64\ntile=16x16\n";
  });
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said,
            "tinvar: the settings name a view this program does not know (machine=c64); it is "
            "left as at first\n");
  EXPECT_TRUE(MainForm->MachineItems[0]->Checked());
  EXPECT_EQ(Doc().View().Tile, (TTileSize{16, 16}));
  std::filesystem::remove(settings);
}

}  // namespace
