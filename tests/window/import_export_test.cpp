// File/Import and File/Export on the real window, and palettes in image files through Qt's
// image library.
#include <QApplication>
#include <QBuffer>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "core/formats/formats.h"
#include "framework/image_codec.h"
#include "window_fixture.h"

namespace {

// Copies the characters alone, with no terminating zero, so a palette written as text reaches the
// reader exactly as the literal spells it.
std::vector<std::uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

// Encodes in memory, so the reader gets real file bytes with nothing written to disk. BMP and PNG,
// the formats asked for here, keep each RGB32 pixel's colour exactly, which the exact comparisons
// below rely on.
std::vector<std::uint8_t> ImageBytes(const QImage& image, const char* format) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return {data.begin(), data.end()};
}

// Red equals the index, so no two entries are alike and a lost, merged or moved entry breaks an
// equality check. Blue wraps at 256: entry 100 is 100, 155, 44, since 300 - 256 = 44.
TPalette Ramp() {
  TPalette palette{};
  for (int i = 0; i < PaletteSize; ++i) {
    palette[i] = JoinColor({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                            static_cast<std::uint8_t>(i * 3)});
  }
  return palette;
}

TEST(ImageFiles, AnIndexedPngHoldsThePaletteAsItsColourTableAndReadsBack) {
  const auto png = WritePaletteAs(TFormat::Image, Ramp(), "ramp.png", QtImageCodec());
  QImage image;
  ASSERT_TRUE(image.loadFromData(png.data(), static_cast<int>(png.size()), "PNG"));
  EXPECT_EQ(image.size(), QSize(16, 16));
  EXPECT_EQ(image.format(), QImage::Format_Indexed8);
  // Row 2, column 5 of a 16-wide image is pixel 2 * 16 + 5 = 37.
  EXPECT_EQ(image.pixelIndex(5, 2), 37) << "pixel i has index i";
  const TImportedPalette back = ReadPaletteAs(TFormat::Image, png, "ramp.png", QtImageCodec());
  EXPECT_EQ(back.Palette, Ramp());
  // All 256 entries are present, so there is nothing to say about missing ones, unlike the
  // two-colour import below.
  EXPECT_TRUE(back.Note.empty());
}

// Six pixels hold four colours: row 0 brings grey and red, row 1 adds blue and green, and the
// repeats are skipped. Read down the columns instead, blue would come before red and entry 1 would
// differ.
TEST(ImageFiles, OtherImagesGiveTheirDistinctColoursInReadingOrder) {
  QImage image(3, 2, QImage::Format_RGB32);
  image.setPixel(0, 0, qRgb(9, 9, 9));
  image.setPixel(1, 0, qRgb(200, 0, 0));
  image.setPixel(2, 0, qRgb(9, 9, 9));
  image.setPixel(0, 1, qRgb(0, 0, 200));
  image.setPixel(1, 1, qRgb(200, 0, 0));
  image.setPixel(2, 1, qRgb(0, 255, 0));
  for (const char* format : {"BMP", "PNG"}) {
    const auto bytes = ImageBytes(image, format);
    // The name has no image extension, so the format has to be recognised from the bytes.
    ASSERT_EQ(DetectFormat(bytes, "any.name"), TFormat::Image) << format;
    const TImportedPalette read = ReadPaletteAs(TFormat::Image, bytes, "x", QtImageCodec());
    EXPECT_EQ(read.Colours, 4) << format;
    EXPECT_EQ(read.Palette[1], JoinColor({200, 0, 0})) << format;
    EXPECT_EQ(read.Palette[3], JoinColor({0, 255, 0})) << format;
  }
}

TEST(ImageFiles, AGifGivesItsColourTableRepeatedColoursAndAll) {
  // 2 x 2 pixels; the table black, red, red, blue (Qt writes no GIF: these bytes are made by
  // hand).
  const std::vector<std::uint8_t> gif = {
      'G', 'I', 'F', '8', '9',  'a', 2, 0, 2, 0, 0x81, 0, 0, 0, 0, 0, 255,  0,    0,    255, 0,
      0,   0,   0,   255, 0x2C, 0,   0, 0, 0, 2, 0,    2, 0, 0, 2, 3, 0x44, 0x02, 0x05, 0,   0x3B};
  ASSERT_EQ(DetectFormat(gif, "tiles.gif"), TFormat::Image);
  const TImportedPalette read = ReadPaletteAs(TFormat::Image, gif, "tiles.gif", QtImageCodec());
  // Collecting distinct colours, as for the RGB images above, would give 3 here and move blue to
  // entry 2; a count of 4 shows that the table itself was taken.
  EXPECT_EQ(read.Colours, 4);
  EXPECT_EQ(read.Palette[1], JoinColor({255, 0, 0}));
  EXPECT_EQ(read.Palette[2], JoinColor({255, 0, 0})) << "a repeated colour keeps its entry";
  EXPECT_EQ(read.Palette[3], JoinColor({0, 0, 255}));
}

TEST(ImageFiles, TooManyColoursOrNoImageAreRefused) {
  QImage image(300, 1, QImage::Format_RGB32);
  // All 300 pixels differ: green goes from 0 to 1 where red wraps, so x = 0 gives 0, 0, 7 and x =
  // 256 gives 0, 1, 7.
  for (int x = 0; x < 300; ++x) image.setPixel(x, 0, qRgb(x % 256, x / 256, 7));
  const auto bytes = ImageBytes(image, "PNG");
  try {
    ReadPaletteAs(TFormat::Image, bytes, "busy.png", QtImageCodec());
    // Reached only when nothing was thrown. The try block stands in for EXPECT_THROW because the
    // message is checked too.
    ADD_FAILURE() << "read";
  } catch (const EFormatError& error) {
    EXPECT_EQ(std::string(error.what()),
              "busy.png: more than 256 colours; expected an image of at most 256");
  }
  // A PNG signature with no image behind it: it looks like a PNG but cannot be decoded, and that
  // must surface as the same exception type.
  const std::vector<std::uint8_t> broken = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 1};
  EXPECT_THROW(ReadPaletteAs(TFormat::Image, broken, "broken.png", QtImageCodec()), EFormatError);
}

using ImportExport = MainWindowTest;

TEST_F(ImportExport, ImportLoadsAnyFormatAsOpenDoesWithANoteForFewColours) {
  OpenSample();
  const std::string path = Folder.Write("sunset.gpl", Bytes("GIMP Palette\n255 0 0\n0 0 255\n"));
  // The answer is queued before the click, because the dialog takes it while Click runs.
  TModalSeam::AnswerOpen(path);
  MainForm->ImportItem->Click();
  EXPECT_EQ(MainForm->Caption(), "Tinvar sunset.gpl");
  EXPECT_EQ(Application->Title(), "Tinvar sunset.gpl");
  EXPECT_EQ(Doc().Working()[0], JoinColor({255, 0, 0}));
  EXPECT_EQ(Doc().Loaded(), Doc().Working()) << "Cancel all goes back to the imported colours";
  EXPECT_EQ(MainForm->EntryList->Item(1), "\u21161; 0 0 255");
  EXPECT_FALSE(MainForm->UndoItem->Enabled()) << "a new history";
  ASSERT_EQ(TModalSeam::Boxes().size(), 1u);
  EXPECT_EQ(TModalSeam::Boxes()[0].Kind, TModalKind::Message);
  EXPECT_EQ(TModalSeam::Boxes()[0].Text,
            "sunset.gpl holds 2 colours, fewer than 256: the remaining entries are black.");
}

TEST_F(ImportExport, ABadImportNamesTheFileAndKeepsThePalette) {
  OpenSample();
  const TPalette before = Doc().Working();
  TModalSeam::AnswerOpen(Folder.Write("bad.gpl", Bytes("GIMP Palette\n1 2 300\n")));
  MainForm->ImportItem->Click();
  ASSERT_EQ(TModalSeam::Boxes().size(), 1u);
  EXPECT_EQ(TModalSeam::Boxes()[0].Kind, TModalKind::Error);
  EXPECT_EQ(TModalSeam::Boxes()[0].Text,
            "bad.gpl, line 2: '300'; expected three whole numbers R G B from 0 to 255.");
  EXPECT_EQ(TModalSeam::Boxes()[0].Caption, "Tinvar bad.gpl") << "told under the name refused";
  EXPECT_EQ(Doc().Working(), before);
  // Then the window names the file it holds, and Save proposes that file.
  EXPECT_EQ(MainForm->Caption(), "Tinvar sea.col");
  EXPECT_EQ(Doc().SaveTarget().Path, Folder / "sea.col");
}

TEST_F(ImportExport, ExportWritesTheWorkingPaletteInTheChosenFormat) {
  OpenSample();
  MainForm->EntryList->SetChecked(1, true);
  MainForm->EntryList->SetChecked(2, true);
  MainForm->EntryListClickCheck();
  MainForm->ChannelButton->Click();
  MainForm->RedUpDown->Step(TUpDownDirection::Up);  // a preview on screen is never exported
  MainForm->RedUpDown->Step(TUpDownDirection::Up);

  // The filters in order: col, gpl, jasc, riff, act, hex, png, h.
  TModalSeam::AnswerSave(Folder / "out", 4);
  MainForm->ExportItem->Click();
  const auto riff = ReadBytes(Folder / "out.pal");
  // 24 bytes of headers, version and count, then 256 entries of 4 bytes: 24 + 1024 = 1048.
  ASSERT_EQ(riff.size(), 1048u) << "a RIFF palette, named with its extension";
  const TImportedPalette back = ReadPaletteAs(TFormat::Riff, riff, "out.pal", QtImageCodec());
  EXPECT_EQ(back.Palette, Doc().Working());

  TModalSeam::AnswerSave(Folder / "sea.gpl", 2);
  MainForm->ExportItem->Click();
  const auto gpl = ReadBytes(Folder / "sea.gpl");
  // The first line takes 13 characters and the second 10, newlines included. The name written is
  // the file's own, without its extension.
  EXPECT_EQ(std::string(gpl.begin(), gpl.begin() + 23), "GIMP Palette\nName: sea\n");

  TModalSeam::AnswerSave(Folder / "no/such/place.h", 8);
  MainForm->ExportItem->Click();
  // One box in all, so the two exports before this one finished without any.
  ASSERT_EQ(TModalSeam::Boxes().size(), 1u);
  EXPECT_EQ(TModalSeam::Boxes()[0].Text, "File not found.");
}

TEST_F(ImportExport, FilesDroppedOnTheWindowOpenAsOpenOrImportWould) {
  QWidget* window = MainForm->WidgetForTesting();
  ASSERT_TRUE(window->acceptDrops());
  // Sends the enter event and then the drop, the order a real drag has. sendEvent returns only
  // after the event is handled, so the data and both events can live on the stack.
  const auto drop = [&](const std::string& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QDropEvent event(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &event);
  };
  drop(Folder.Write("dropped.col", SampleBytes()));
  EXPECT_EQ(MainForm->Caption(), "Tinvar dropped.col");
  // Entry 17's bytes E0 07, low byte first, make 0x07E0: the six green bits are all set, 63, shown
  // as 63 * 4 = 252.
  EXPECT_EQ(MainForm->EntryList->Item(17), "\u211617; 0 252 0");

  drop(Folder.Write("dropped.hex", Bytes("ff0000\n")));
  EXPECT_EQ(MainForm->Caption(), "Tinvar dropped.hex");
  EXPECT_EQ(Doc().Working()[0], JoinColor({255, 0, 0}));
  ASSERT_EQ(TModalSeam::Boxes().size(), 1u) << "the note of a palette of one colour";

  drop(Folder / "gone.col");
  // Boxes add up within a test, so this is the hex file's note plus the new error.
  ASSERT_EQ(TModalSeam::Boxes().size(), 2u);
  EXPECT_EQ(TModalSeam::Boxes()[1].Text, "File not found.") << "as File/Open says";
}

TEST_F(ImportExport, TheCommandLinesFileOpensAsOpenDoes) {
  // The path is handed over directly, so no Open answer is queued; one left unused would fail the
  // test in TearDown.
  MainForm->OpenFromCommandLine(Folder.Write("given.pl", SampleBytes()));
  EXPECT_EQ(MainForm->Caption(), "Tinvar given.pl");
  EXPECT_EQ(Application->Title(), "Tinvar given.pl");
  EXPECT_TRUE(MainForm->SaveItem->Enabled());
}

}  // namespace
