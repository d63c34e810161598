// View › Banks, View › Tile size and Edit › Select bank in the window: the bounds of the banks
// on the swatches and the bank in the hints with nothing of the palette changed, a bank ticked
// at once and kept by Palette from picture, and the picture previewed and exported tile by
// tile, each tile from one bank.
#include <QTest>

#include "window_fixture.h"

namespace {

using BanksInTheWindow = MainWindowTest;

TColor PixelOf(int entry, int dx, int dy) {
  const TRect cell = CellRect(entry);
  return MainForm->SwatchGrid->Canvas().Pixel(cell.Left + dx, cell.Top + dy);
}

// A 40 x 24 picture of smooth colours: five by three tiles of 8 x 8.
std::string Gradient(const TTempFolder& folder) {
  QImage image(40, 24, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      image.setPixel(x, y, qRgb(x * 6, y * 10, 255 - x * 3));
    }
  }
  const std::string path = folder / "gradient.png";
  image.save(QString::fromStdString(path));
  return path;
}

// The bank of every pixel of each 8 x 8 tile is one.
template <class TEntryAt>
void ExpectOneBankATile(int width, int height, int colours, const TEntryAt& entryAt) {
  for (int ty = 0; ty < height; ty += 8) {
    for (int tx = 0; tx < width; tx += 8) {
      const int bank = entryAt(tx, ty) / colours;
      for (int y = ty; y < std::min(height, ty + 8); ++y) {
        for (int x = tx; x < std::min(width, tx + 8); ++x) {
          ASSERT_EQ(entryAt(x, y) / colours, bank) << "tile at " << tx << "," << ty;
        }
      }
    }
  }
}

TEST_F(BanksInTheWindow, TheSwatchesShowTheBanksBoundsAndTheHintsTheBankWithNoEdit) {
  OpenSample();
  ASSERT_TRUE(MainForm->BankItems[0]->Checked()) << "no banks at first";
  EXPECT_FALSE(MainForm->SelectBankItem->Enabled());
  const TColor inside = PixelOf(16, 1, 5);
  MainForm->BankItems[1]->Click();  // 16 banks of 16 colours
  EXPECT_TRUE(MainForm->BankItems[1]->Checked());
  EXPECT_EQ(PixelOf(16, 0, 5), 0x000000u) << "a bank starts at entry 16";
  EXPECT_EQ(PixelOf(16, 1, 5), 0xFFFFFFu);
  EXPECT_EQ(PixelOf(17, 0, 5), Doc().Shown()[17]) << "entry 17 is inside the bank";
  EXPECT_EQ(PixelOf(16, 8, 8), Doc().Shown()[16]) << "the swatch keeps its colour";
  EXPECT_EQ(Doc().EntryHintText(17).substr(Doc().EntryHintText(17).rfind('\n')), "\nBank 1");
  // A tick's border comes and goes without taking the bound with it.
  MainForm->EntryList->SetChecked(16, true);
  MainForm->EntryListClickCheck();
  MainForm->EntryList->SetChecked(16, false);
  MainForm->EntryListClickCheck();
  EXPECT_EQ(PixelOf(16, 0, 5), 0x000000u) << "the bound stays after the tick goes";
  EXPECT_FALSE(MainForm->UndoItem->Enabled());
  EXPECT_FALSE(Doc().Modified());

  MainForm->ReserveZeroItem->Click();
  EXPECT_TRUE(MainForm->ReserveZeroItem->Checked());
  EXPECT_NE(Doc().EntryHintText(32).find("\nBank 2, colour 0 (reserved)"), std::string::npos);
  MainForm->BankItems[0]->Click();
  EXPECT_EQ(PixelOf(16, 1, 5), inside) << "without banks the bounds go";
  EXPECT_EQ(Doc().EntryHintText(17).find("Bank"), std::string::npos);
  EXPECT_FALSE(MainForm->ReserveZeroItem->Checked());
  MainForm->ReserveZeroItem->Click();
  EXPECT_FALSE(MainForm->ReserveZeroItem->Checked()) << "no colour 0 to keep without banks";

  // Other...: any layout that fits; one that does not is refused, saying why.
  TModalSeam::AnswerInput("128x2");
  MainForm->BankItems.back()->Click();
  EXPECT_EQ(Doc().Banks(), (TBankLayout{128, 2, false}));
  EXPECT_TRUE(MainForm->BankItems.back()->Checked());
  TModalSeam::AnswerInput("16x17");
  MainForm->BankItems.back()->Click();
  EXPECT_EQ(TModalSeam::Boxes().back().Kind, TModalKind::Error);
  EXPECT_EQ(TModalSeam::Boxes().back().Text,
            "16 banks of 17 colours do not fit in the 256 entries of a palette.");
  EXPECT_EQ(Doc().Banks(), (TBankLayout{128, 2, false}));
  TModalSeam::AnswerCancel(TModalKind::Input);
  MainForm->BankItems.back()->Click();
  EXPECT_EQ(Doc().Banks(), (TBankLayout{128, 2, false}));
  EXPECT_TRUE(MainForm->BankItems.back()->Checked());
  MainForm->TileItems[1]->Click();
  EXPECT_EQ(Doc().View().Tile, (TTileSize{16, 16}));
  EXPECT_TRUE(MainForm->TileItems[1]->Checked());
}

TEST_F(BanksInTheWindow, ATickedBankStaysAsItIsAndThePictureIsDrawnATileFromOneBank) {
  OpenSample();
  MainForm->BankItems[1]->Click();  // 16 banks of 16 colours
  MainForm->Show();
  QTest::mouseClick(MainForm->SwatchGrid->WidgetForTesting(), Qt::LeftButton, {},
                    QPoint(CellRect(40).Left + 5, CellRect(40).Top + 5));
  ASSERT_TRUE(MainForm->SelectBankItem->Enabled());
  MainForm->SelectBankItem->Click();
  std::vector<int> bank2(16);
  std::iota(bank2.begin(), bank2.end(), 32);
  EXPECT_EQ(TickedLines(), bank2);
  const TPalette before = Doc().Working();

  TModalSeam::AnswerOpen(Gradient(Folder));
  MainForm->PaletteFromPictureItem->Click();
  EXPECT_EQ(MainForm->UndoItem->Caption(), "Undo Palette from picture");
  EXPECT_TRUE(std::equal(before.begin() + 32, before.begin() + 48, Doc().Working().begin() + 32))
      << "the ticked bank is locked";
  EXPECT_NE(Doc().Working(), before);
  ExpectOneBankATile(40, 24, 16, [&](int x, int y) { return *Doc().Pictures().PixelEntry(x, y); });
  const std::string hint = Doc().PixelHintText(3, 3);
  EXPECT_NE(hint.find("\nBank " + std::to_string(*Doc().Pictures().PixelEntry(3, 3) / 16)),
            std::string::npos)
      << hint;

  const std::string out = Folder / "tiles.png";
  TModalSeam::AnswerSave(out);
  MainForm->ExportPictureItem->Click();
  const QImage written(QString::fromStdString(out));
  ASSERT_EQ(written.format(), QImage::Format_Indexed8);
  ExpectOneBankATile(40, 24, 16, [&](int x, int y) { return written.pixelIndex(x, y); });
  EXPECT_EQ(written.pixelIndex(0, 0), *Doc().Pictures().PixelEntry(0, 0));

  // The preview says how it draws, and can draw the tiles' edges.
  TPictureWindow& preview = *MainForm->PreviewView.Get();
  EXPECT_EQ(preview.Status->Caption().rfind("40 \u00d7 24, each tile drawn from one bank. ", 0), 0u)
      << preview.Status->Caption();
  EXPECT_FALSE(preview.View->TileGrid());
  preview.ZoomItems[3]->Click();  // 8x: a tile is 64 screen pixels
  const QImage plain = preview.View->WidgetForTesting()->grab().toImage();
  preview.TileGridItem->Click();
  EXPECT_EQ(preview.View->TileGrid(), (std::pair{8, 8}));
  const QImage grid = preview.View->WidgetForTesting()->grab().toImage();
  EXPECT_NE(grid, plain) << "the grid is drawn";
  MainForm->TileItems[1]->Click();  // 16 x 16
  EXPECT_EQ(preview.View->TileGrid(), (std::pair{16, 16}));
  preview.TileGridItem->Click();
  EXPECT_FALSE(preview.View->TileGrid());

  // Select unused works per bank: the entries no tile of the picture draws with, once the
  // new tiles' remap beside the window brings them.
  MainForm->SelectUnusedItem->Click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Doc().Pictures().EntriesCurrent(); }, 60000));
  const TTicks& ticks = Doc().Ticks();
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 40; ++x) ASSERT_FALSE(ticks[*Doc().Pictures().PixelEntry(x, y)]);
  }
  EXPECT_TRUE(ticks[32]) << "the locked bank draws nothing of this picture";
}

// Dithering › Pattern draws a 2 x 2 pattern of two entries of each tile's bank: the preview,
// once its remap beside the window ends, and Export picture alike.
TEST_F(BanksInTheWindow, ThePatternDitherDrawsEachTileFromItsBank) {
  OpenSample();
  MainForm->BankItems[1]->Click();  // 16 banks of 16 colours
  TModalSeam::AnswerOpen(Gradient(Folder));
  MainForm->PaletteFromPictureItem->Click();
  TPictureWindow& preview = *MainForm->PreviewView.Get();
  TPicturePreview& pictures = Doc().Pictures();
  ASSERT_EQ(preview.DitherItems.size(), 4u);
  EXPECT_EQ(preview.DitherItems[3]->Caption(), "Pattern (2 \u00d7 2, two entries)");
  preview.DitherItems[3]->Click();
  EXPECT_TRUE(preview.DitherItems[3]->Checked());
  ASSERT_TRUE(QTest::qWaitFor([&] { return pictures.EntriesCurrent(); }, 10000));
  const TMachineView& view = Doc().View();
  const std::vector<std::uint8_t> patterned =
      RemapTiles(pictures.Picture(), pictures.Colours(), view.Banks, view.Tile, TDither::Pattern);
  EXPECT_EQ(pictures.Entries(), patterned);
  EXPECT_NE(patterned, RemapTiles(pictures.Picture(), pictures.Colours(), view.Banks, view.Tile,
                                  TDither::None))
      << "the gradient falls between the banks' colours";
  ExpectOneBankATile(40, 24, 16, [&](int x, int y) { return *pictures.PixelEntry(x, y); });

  const std::string out = Folder / "pattern.png";
  TModalSeam::AnswerSave(out);
  MainForm->ExportPictureItem->Click();
  const QImage written(QString::fromStdString(out));
  ASSERT_EQ(written.format(), QImage::Format_Indexed8);
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 40; ++x) {
      ASSERT_EQ(written.pixelIndex(x, y), patterned[static_cast<std::size_t>(y * 40 + x)]);
    }
  }
}

// Tiles whose colours do not fit their banks are said once, in the preview's status, never
// in a box after every Palette from picture.
TEST_F(BanksInTheWindow, ColoursThatDoNotFitAreSaidInThePreviewsStatus) {
  OpenSample();
  TModalSeam::AnswerInput("2x4");
  MainForm->BankItems.back()->Click();  // Other...: 2 banks of 4 colours
  TModalSeam::AnswerOpen(Gradient(Folder));
  MainForm->PaletteFromPictureItem->Click();
  ASSERT_FALSE(MainForm->PreviewView.IsNull());
  EXPECT_EQ(TModalSeam::Boxes().size(), 1u) << "only the question of the banks";
  const std::string status = MainForm->PreviewView.Get()->Status->Caption();
  EXPECT_NE(status.find("The tiles' colours do not fit in 2 banks of 4 colours"), std::string::npos)
      << status;
  MainForm->PaletteFromPictureItem->Click();
  EXPECT_EQ(TModalSeam::Boxes().size(), 1u);
}

// A machine of fewer entries than a palette says which entries its banks leave as they were.
TEST_F(BanksInTheWindow, AMachineOfFewerEntriesSaysWhichEntriesKeepTheirColours) {
  OpenSample();
  ChooseMachineAt(static_cast<std::size_t>(MachineNamed("gbc") - Machines().data()));
  const TPalette before = Doc().Working();
  TModalSeam::AnswerOpen(Gradient(Folder));
  MainForm->PaletteFromPictureItem->Click();
  ASSERT_FALSE(MainForm->PreviewView.IsNull());
  const std::string status = MainForm->PreviewView.Get()->Status->Caption();
  EXPECT_NE(status.find("Entries 32 to 255 lie outside the banks and keep their colours."),
            std::string::npos)
      << status;
  EXPECT_TRUE(std::equal(before.begin() + 32, before.end(), Doc().Working().begin() + 32));
}

// A machine's layer draws from its own banks only: the SNES's sprites fill entries 128-255,
// the backgrounds' entries keep their colours, and the bound of the first sprite bank is on
// entry 128.
TEST_F(BanksInTheWindow, AMachinesLayerFillsAndDrawsFromItsOwnBanksOnly) {
  OpenSample();
  const auto sprites = std::find_if(Machines().begin(), Machines().end(), [](const TMachine& m) {
    return std::string(m.Name) == "snes" && std::string(m.Layer) == "sprites";
  });
  const std::size_t at = static_cast<std::size_t>(sprites - Machines().begin());
  EXPECT_EQ(MainForm->MachineItems[at]->Caption(), "SNES sprites");
  ChooseMachineAt(at);
  EXPECT_TRUE(MainForm->MachineItems[at]->Checked());
  EXPECT_EQ(PixelOf(128, 0, 5), 0x000000u) << "the first sprite bank starts at entry 128";
  EXPECT_EQ(Doc().EntryHintText(130).substr(Doc().EntryHintText(130).rfind('\n')), "\nBank 0");
  EXPECT_EQ(Doc().EntryHintText(5).find("Bank"), std::string::npos) << "no bank of this layer";
  const TPalette before = Doc().Working();
  TModalSeam::AnswerOpen(Gradient(Folder));
  MainForm->PaletteFromPictureItem->Click();
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + 128, Doc().Working().begin()))
      << "the backgrounds' entries are untouched";
  EXPECT_NE(Doc().Working(), before);
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 40; ++x)
      ASSERT_GE(*Doc().Pictures().PixelEntry(x, y), 129) << x << "," << y;
  }
  ExpectOneBankATile(40, 24, 16, [&](int x, int y) { return *Doc().Pictures().PixelEntry(x, y); });
}

// A bank locked stays locked through every Palette from picture, its mark on its swatches,
// until it is unlocked or the banks are laid out otherwise.
TEST_F(BanksInTheWindow, ALockedBankStaysLockedThroughPaletteFromPicture) {
  OpenSample();
  MainForm->BankItems[1]->Click();  // 16 banks of 16 colours
  EXPECT_FALSE(MainForm->LockBankItem->Checked());
  Doc().FocusEntry(40);
  const TColor foot = PixelOf(41, 8, 15);
  MainForm->LockBankItem->Click();
  EXPECT_TRUE(MainForm->LockBankItem->Checked());
  EXPECT_EQ(MainForm->LockBankItem->ShortCuts(), std::vector<std::string>{"Ctrl+L"});
  EXPECT_EQ(PixelOf(41, 8, 14), 0x000000u) << "the lock's band along the swatch's foot";
  EXPECT_EQ(PixelOf(41, 8, 15), 0xFFFFFFu);
  EXPECT_EQ(PixelOf(41, 8, 8), Doc().Shown()[41]) << "the swatch keeps its colour";
  EXPECT_NE(Doc().EntryHintText(41).find("\nBank 2 (locked)"), std::string::npos);
  EXPECT_FALSE(Doc().Modified()) << "a lock changes no colour";
  Doc().FocusEntry(60);
  EXPECT_FALSE(MainForm->LockBankItem->Checked()) << "the check is the focused bank's";

  const TPalette before = Doc().Working();
  TModalSeam::AnswerOpen(Gradient(Folder));
  MainForm->PaletteFromPictureItem->Click();
  EXPECT_NE(Doc().Working(), before);
  EXPECT_TRUE(std::equal(before.begin() + 32, before.begin() + 48, Doc().Working().begin() + 32));
  Doc().DropColor(0, JoinColor({1, 2, 3}));  // any redraw: the lock stays
  MainForm->PaletteFromPictureItem->Click();
  EXPECT_TRUE(std::equal(before.begin() + 32, before.begin() + 48, Doc().Working().begin() + 32))
      << "still locked the second time";
  EXPECT_EQ(PixelOf(41, 8, 14), 0x000000u);

  Doc().FocusEntry(40);
  MainForm->LockBankItem->Click();  // unlocked
  EXPECT_FALSE(MainForm->LockBankItem->Checked());
  EXPECT_EQ(PixelOf(41, 8, 15), foot);
  MainForm->LockBankItem->Click();
  MainForm->BankItems[2]->Click();  // 8 banks of 4: the lock goes with the layout
  Doc().FocusEntry(40);
  EXPECT_FALSE(MainForm->LockBankItem->Checked());
}

}  // namespace
