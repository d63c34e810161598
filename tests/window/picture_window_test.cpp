// View/Image preview and the picture commands: an indexed picture recolours with every edit
// and with the channel panel's preview, a truecolour one shows its nearest entries, a click
// focuses (Ctrl: ticks) the pixel's entry and the hint names it, Select unused, Palette from
// picture as one step of undo, and Export picture's indexed PNG.
#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <filesystem>
#include <fstream>
#include <set>

#include "core/path_names.h"
#include "core/picture/remap.h"
#include "framework/background.h"
#include "framework/image_codec.h"
#include "window_fixture.h"

namespace {

class PicturePreview : public MainWindowTest {
 protected:
  // An indexed sprite of 4 x 2 pixels using entries 3, 9, 3, 40 / 9, 9, 200, 3, written as
  // the program writes an indexed PNG. (Qt writes a table of the 256 greys in order as a
  // grey picture, no longer indexed, so the table is not that.)
  std::string Sprite() {
    TPalette table{};
    for (int i = 0; i < PaletteSize; ++i) table[i] = i | (255 - i) << 8;
    return Folder.Write("sprite.png",
                        QtImageCodec().WriteIndexedPng(4, 2, {3, 9, 3, 40, 9, 9, 200, 3}, table));
  }
  // A truecolour picture whose pixels are the sample's entries 20 and 21 as the file holds
  // them, and pure red.
  std::string Photo() {
    QImage image(3, 1, QImage::Format_RGB32);
    const auto rgb = [](TColor c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); };
    image.setPixel(0, 0, rgb(Doc().Working()[20]));
    image.setPixel(1, 0, rgb(Doc().Working()[21]));
    image.setPixel(2, 0, qRgb(255, 0, 0));
    const std::string path = Folder / "photo.png";
    image.save(QString::fromStdString(path));
    return path;
  }
  // The Compare window beside a copy of the sample, on the screen.
  TCompareWindow& Compare() {
    TModalSeam::AnswerOpen(Folder.Write("other.col", SampleBytes()));
    MainForm->CompareItem->Click();
    EXPECT_FALSE(MainForm->CompareView.IsNull());
    TCompareWindow& compare = *MainForm->CompareView.Get();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(compare.WidgetForTesting()));
    return compare;
  }
  TPictureWindow& Preview(const std::string& picture) {
    TModalSeam::AnswerOpen(picture);
    MainForm->ImagePreviewItem->Click();
    EXPECT_FALSE(MainForm->PreviewView.IsNull());
    return *MainForm->PreviewView.Get();
  }
  QWidget* Canvas(TPictureWindow& preview) {
    return static_cast<QScrollArea*>(preview.View->WidgetForTesting())->widget();
  }
  QPoint At(TPictureWindow& preview, int x, int y) {
    const double scale = preview.View->Scale();
    return {static_cast<int>((x + 0.5) * scale), static_cast<int>((y + 0.5) * scale)};
  }
  static void ZoomItemNamed(TPictureWindow& preview, const std::string& caption) {
    for (TMenuItem* item : preview.ZoomItems) {
      if (item->Caption() == caption) return item->Click();
    }
    ADD_FAILURE() << "no zoom " << caption;
  }
};

TEST_F(PicturePreview, AnIndexedPictureShowsTheWorkingPaletteAndFollowsEveryEdit) {
  OpenSample();
  EXPECT_FALSE(MainForm->SelectUnusedItem->Enabled());
  TPictureWindow& preview = Preview(Sprite());
  EXPECT_TRUE(preview.Showing());
  EXPECT_FALSE(preview.Modal());
  EXPECT_EQ(preview.Caption(), "Image preview - sprite.png");
  EXPECT_EQ(preview.Status->Caption(),
            "4 \u00d7 2, indexed: each pixel shows the entry of its index");
  EXPECT_EQ(preview.View->PixelColor(0, 0), Doc().Working()[3]);
  EXPECT_EQ(preview.View->PixelColor(2, 1), Doc().Working()[200]);

  MainForm->Document().DropColor(3, JoinColor({255, 0, 0}));
  EXPECT_EQ(preview.View->PixelColor(0, 0), JoinColor({248, 0, 0})) << "as the file holds it";
  EXPECT_EQ(preview.View->PixelColor(3, 1), JoinColor({248, 0, 0}));

  // The channel panel's preview shows at once; its Cancel takes it back.
  MainForm->EntryList->SetChecked(9, true);
  MainForm->EntryListClickCheck();
  MainForm->ChannelButton->Click();
  const TColor before = preview.View->PixelColor(1, 0);
  QTest::mouseClick(MainForm->RedUpDown->WidgetForTesting()->findChild<QToolButton*>("Up"),
                    Qt::LeftButton);
  EXPECT_NE(preview.View->PixelColor(1, 0), before);
  MainForm->ChannelCancelButton->Click();
  EXPECT_EQ(preview.View->PixelColor(1, 0), before);

  // Another encoding holds other colours: the preview shows what that file would hold.
  MainForm->EncodingItems.back()->Click();  // BGR444, high byte first
  EXPECT_EQ(preview.View->PixelColor(1, 0), EncodedColor(Doc().Working()[9], Encodings().back()));
}

TEST_F(PicturePreview, AGifIsIndexedToo) {
  OpenSample();
  // 2 x 2 pixels of indices 0 1 / 1 0, its table black, red, green and blue.
  const std::vector<std::uint8_t> gif = {
      'G', 'I', 'F', '8', '9',  'a', 2, 0, 2, 0, 0x81, 0, 0, 0, 0, 0, 255,  0,    0,    0, 255,
      0,   0,   0,   255, 0x2C, 0,   0, 0, 0, 2, 0,    2, 0, 0, 2, 3, 0x44, 0x02, 0x05, 0, 0x3B};
  TPictureWindow& preview = Preview(Folder.Write("tiles.gif", gif));
  EXPECT_EQ(preview.Status->Caption(),
            "2 \u00d7 2, indexed: each pixel shows the entry of its index");
  EXPECT_EQ(preview.View->PixelColor(1, 0), Doc().Working()[1]);
  EXPECT_EQ(preview.View->PixelColor(1, 1), Doc().Working()[0]);
}

TEST_F(PicturePreview, AClickFocusesThePixelsEntryCtrlTicksItAndTheHintNamesIt) {
  OpenSample();
  TPictureWindow& preview = Preview(Sprite());
  ZoomItemNamed(preview, "4\u00d7");
  EXPECT_EQ(preview.View->Scale(), 4);
  QTest::mouseClick(Canvas(preview), Qt::LeftButton, Qt::NoModifier, At(preview, 3, 0));
  EXPECT_EQ(Doc().FocusedEntry(), 40);
  EXPECT_TRUE(TickedLines().empty());
  QTest::mouseClick(Canvas(preview), Qt::LeftButton, Qt::ControlModifier, At(preview, 2, 1));
  EXPECT_EQ(Doc().FocusedEntry(), 200);
  EXPECT_EQ(TickedLines(), std::vector<int>{200});
  QTest::mouseMove(Canvas(preview), At(preview, 0, 1));
  EXPECT_EQ(preview.View->Hint(), Doc().EntryHintText(9));
  ZoomItemNamed(preview, "Fit");
  EXPECT_GT(preview.View->Scale(), 8) << "a 4 x 2 picture fills the window";
  // The keyboard zooms too: Ctrl+1, 2, 4, 8, and Ctrl+0 to fit.
  QTest::keyClick(preview.WidgetForTesting(), Qt::Key_8, Qt::ControlModifier);
  EXPECT_EQ(preview.View->Scale(), 8);
  EXPECT_TRUE(preview.ZoomItems[3]->Checked());
}

TEST_F(PicturePreview, SelectUnusedTicksWhatNoPixelUses) {
  OpenSample();
  Preview(Sprite());
  EXPECT_TRUE(MainForm->SelectUnusedItem->Enabled());
  MainForm->SelectUnusedItem->Click();
  const std::vector<int> ticked = TickedLines();
  EXPECT_EQ(ticked.size(), 252u);
  for (const int used : {3, 9, 40, 200}) {
    EXPECT_FALSE(MainForm->EntryList->Checked(used)) << used;
  }
}

TEST_F(PicturePreview, ATruecolourPictureShowsItsNearestEntriesDitheredAsChosen) {
  OpenSample();
  TPictureWindow& preview = Preview(Photo());
  EXPECT_EQ(preview.Status->Caption(), "3 \u00d7 1, each pixel shows its nearest entry");
  EXPECT_EQ(Doc().Pictures().PixelEntry(0, 0), 20);
  EXPECT_EQ(Doc().Pictures().PixelEntry(1, 0), 21);
  EXPECT_EQ(preview.View->PixelColor(1, 0), Doc().Working()[21]);
  // Entry 21 turned black: at once its pixel shows entry 21 in its new colour; the remap
  // beside the window then brings the nearest entry now.
  MainForm->Document().DropColor(21, 0);
  EXPECT_EQ(preview.View->PixelColor(1, 0), 0u);
  const std::vector<std::uint8_t> nearest =
      RemapPicture(Doc().Pictures().Picture(), Doc().Pictures().Colours(), TDither::None);
  ASSERT_NE(nearest[1], 21);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return preview.View->PixelColor(1, 0) == Doc().Working()[nearest[1]]; }, 5000));
  EXPECT_EQ(Doc().Pictures().PixelEntry(1, 0), nearest[1]);
  // Another dithering is checked at once, with no progress window.
  preview.DitherItems[2]->Click();
  EXPECT_EQ(Doc().Pictures().Dither(), TDither::Bayer);
  EXPECT_TRUE(preview.DitherItems[2]->Checked());
  EXPECT_TRUE(TModalSeam::Boxes().empty());
}

TEST_F(PicturePreview, PaletteFromPictureFillsTheTickedEntriesAsOneStep) {
  OpenSample();
  // No picture yet: it asks for one and shows it.
  MainForm->EntryList->SetChecked(7, true);
  MainForm->EntryList->SetChecked(8, true);
  MainForm->EntryListClickCheck();
  const TPalette before = Doc().Working();
  QImage image(2, 1, QImage::Format_RGB32);
  image.setPixel(0, 0, qRgb(248, 0, 0));
  image.setPixel(1, 0, qRgb(0, 0, 248));
  const std::string path = Folder / "two.png";
  image.save(QString::fromStdString(path));
  TModalSeam::AnswerOpen(path);
  MainForm->PaletteFromPictureItem->Click();
  ASSERT_FALSE(MainForm->PreviewView.IsNull());
  // Colours RGB565 holds come back exactly, darkest first.
  EXPECT_EQ(Doc().Working()[7], JoinColor({0, 0, 248}));
  EXPECT_EQ(Doc().Working()[8], JoinColor({248, 0, 0}));
  EXPECT_EQ(Doc().Working()[6], before[6]);
  EXPECT_EQ(MainForm->UndoItem->Caption(), "Undo Palette from picture");
  EXPECT_TRUE(TModalSeam::Boxes().empty()) << "two colours for two entries: nothing to say";
  // With none ticked, the entries past the picture's colours keep theirs, and a note says so.
  MainForm->PaletteFromPictureItem->Click();
  ASSERT_EQ(TModalSeam::Boxes().size(), 1u);
  EXPECT_NE(TModalSeam::Boxes()[0].Text.find("The picture has 2 colours, fewer than the 256"),
            std::string::npos)
      << TModalSeam::Boxes()[0].Text;
  EXPECT_EQ(Doc().Working()[0], JoinColor({0, 0, 248}));
  EXPECT_EQ(Doc().Working()[2], before[2]);
  MainForm->UndoItem->Click();
  MainForm->UndoItem->Click();
  EXPECT_EQ(Doc().Working(), before);
}

// With nothing open, a picture starts a palette of its own colours, named for it: from the
// Image preview, from Palette from picture, and from Import of a picture of more colours than
// a palette holds, once the user says so.
TEST_F(PicturePreview, APictureStartsAPaletteWhenNoneIsOpen) {
  QImage many(20, 20, QImage::Format_RGB32);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) many.setPixel(x, y, qRgb(x * 12, y * 12, (x + y) % 2 ? 200 : 40));
  }
  const std::string manyPath = Folder / "dune.png";
  many.save(QString::fromStdString(manyPath));
  QImage two(2, 1, QImage::Format_RGB32);
  two.setPixel(0, 0, qRgb(248, 0, 0));
  two.setPixel(1, 0, qRgb(0, 0, 248));
  const std::string photo = Folder / "two.png";
  two.save(QString::fromStdString(photo));
  struct TCase {
    const char* Name;
    std::string Picture;
    std::function<void()> Start;
  } cases[] = {
      {"Image preview", photo, [] { MainForm->ImagePreviewItem->Click(); }},
      {"Palette from picture", photo, [] { MainForm->PaletteFromPictureItem->Click(); }},
      {"Import, answered yes", manyPath,
       [] {
         TModalSeam::AnswerReplace(true);
         MainForm->ImportItem->Click();
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Window.reset();
    TModalSeam::Reset();
    Window = std::make_unique<TMainWindow>();
    MainForm = Window.get();
    EXPECT_TRUE(MainForm->ImagePreviewItem->Enabled());
    EXPECT_TRUE(MainForm->PaletteFromPictureItem->Enabled());
    TModalSeam::AnswerOpen(c.Picture);
    c.Start();
    ASSERT_TRUE(Doc().PaletteShown());
    ASSERT_FALSE(MainForm->PreviewView.IsNull());
    EXPECT_EQ(MainForm->Caption(), "Tinvar " + ExtractName(c.Picture));
    EXPECT_EQ(Doc().SaveTarget().Path, PathBeside(c.Picture, ".col"));
    const TPalette& made = Doc().Working();
    if (c.Picture == photo) {
      EXPECT_NE(std::find(made.begin(), made.end(), JoinColor({248, 0, 0})), made.end());
    } else {
      EXPECT_GT(std::set<TColor>(made.begin(), made.end()).size(), 200u);
      EXPECT_EQ(TModalSeam::Boxes().front().Text,
                "dune.png has more than 256 colours. Make the palette from it?");
    }
    EXPECT_EQ(MainForm->UndoItem->Caption(), "Undo Palette from picture");
  }
  // Answered no, Import leaves the window as it was.
  Window.reset();
  TModalSeam::Reset();
  Window = std::make_unique<TMainWindow>();
  MainForm = Window.get();
  TModalSeam::AnswerOpen(manyPath);
  TModalSeam::AnswerReplace(false);
  MainForm->ImportItem->Click();
  EXPECT_FALSE(Doc().PaletteShown());
  EXPECT_EQ(MainForm->Caption(), "Tinvar");
}

// The slow picture commands run off the window's thread: the window's loop goes on while they
// work, and a cancelled one leaves everything as it was, with no step of undo.
TEST_F(PicturePreview, PictureCommandsWorkOffTheWindowsThreadAndCancelChangesNothing) {
  OpenSample();
  MainForm->Show();
  QImage image(240, 160, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      image.setPixel(x, y, qRgb(x * 255 / 240, y * 255 / 160, (x * 7 + y * 3) % 256));
    }
  }
  const std::string path = Folder / "wide.png";
  image.save(QString::fromStdString(path));
  const TPalette before = Doc().Working();

  // Cancelled as each starts: no picture, no colours, no step, no file.
  TModalSeam::AnswerOpen(path);
  TModalSeam::AnswerCancelWork();
  MainForm->ImagePreviewItem->Click();
  EXPECT_TRUE(MainForm->PreviewView.IsNull());
  EXPECT_FALSE(Doc().HasPicture());
  TModalSeam::AnswerOpen(path);
  MainForm->ImagePreviewItem->Click();
  ASSERT_TRUE(Doc().HasPicture());
  TModalSeam::AnswerCancelWork();
  MainForm->PaletteFromPictureItem->Click();
  EXPECT_EQ(Doc().Working(), before);
  EXPECT_FALSE(MainForm->UndoItem->Enabled());
  TModalSeam::AnswerSave(Folder / "wide-out.png");
  TModalSeam::AnswerCancelWork();
  MainForm->ExportPictureItem->Click();
  EXPECT_FALSE(std::filesystem::exists(Folder / "wide-out.png"));
  TPictureWindow& preview = *MainForm->PreviewView.Get();
  ASSERT_EQ(TModalSeam::Boxes().size(), 3u);
  for (const TShownBox& box : TModalSeam::Boxes()) EXPECT_EQ(box.Kind, TModalKind::Progress);
  EXPECT_EQ(TModalSeam::Boxes()[1].Caption, "Making the palette from the picture");

  // Finished: the window's timers went on meanwhile, and the result is the one step.
  int ticks = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
  tick.start(1);
  MainForm->PaletteFromPictureItem->Click();
  tick.stop();
  EXPECT_GT(ticks, 0);
  EXPECT_NE(Doc().Working(), before);
  EXPECT_EQ(MainForm->UndoItem->Caption(), "Undo Palette from picture");
  const TPalette made = Doc().Working();
  MainForm->UndoItem->Click();
  Doc().PaletteFromPicture();
  EXPECT_EQ(Doc().Working(), made) << "the same colours as made on the window's thread";
  // A dithering is found beside the window and kept: no second remap when asked.
  preview.DitherItems[1]->Click();
  EXPECT_EQ(Doc().Pictures().Dither(), TDither::FloydSteinberg);
  EXPECT_FALSE(Doc().Pictures().EntriesCurrent()) << "not on the window's thread";
  ASSERT_TRUE(QTest::qWaitFor([&] { return Doc().Pictures().EntriesCurrent(); }, 10000));
  const std::uint64_t dithered = Doc().Pictures().EntriesFound();
  EXPECT_EQ(Doc().Pictures().Entries(),
            RemapPicture(Doc().Pictures().Picture(), Doc().Pictures().Colours(),
                         TDither::FloydSteinberg));
  EXPECT_EQ(Doc().Pictures().EntriesFound(), dithered);
}

TEST_F(PicturePreview, ExportPictureWritesTheWorkingPaletteAsTheFileHoldsIt) {
  OpenSample();
  Preview(Sprite());
  MainForm->Document().DropColor(9, JoinColor({255, 255, 255}));
  const std::string out = Folder / "out.png";
  TModalSeam::AnswerSave(out);
  MainForm->ExportPictureItem->Click();
  const QImage written(QString::fromStdString(out));
  ASSERT_EQ(written.format(), QImage::Format_Indexed8);
  ASSERT_EQ(written.colorCount(), 256);
  EXPECT_EQ(written.pixelIndex(0, 0), 3);
  EXPECT_EQ(written.pixelIndex(2, 1), 200);
  EXPECT_EQ(written.color(9), qRgb(248, 252, 248));
  for (int i = 0; i < PaletteSize; ++i) {
    const TColor c = EncodedColor(Doc().Working()[i], OwnEncoding);
    ASSERT_EQ(written.color(i), qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF)) << i;
  }

  // A channel preview not applied is never exported.
  MainForm->EntryList->SetChecked(9, true);
  MainForm->EntryListClickCheck();
  MainForm->ChannelButton->Click();
  QTest::mouseClick(MainForm->BlueUpDown->WidgetForTesting()->findChild<QToolButton*>("Down"),
                    Qt::LeftButton);
  ASSERT_NE(Doc().Shown()[9], Doc().Working()[9]);
  TModalSeam::AnswerSave(out);
  MainForm->ExportPictureItem->Click();
  EXPECT_EQ(QImage(QString::fromStdString(out)).color(9), qRgb(248, 252, 248));
}

TEST_F(PicturePreview, ABadPictureIsNamedAndClosingThePreviewLetsThePictureGo) {
  OpenSample();
  TModalSeam::AnswerOpen(Folder.Write("broken.png", {0x89, 'P', 'N', 'G', 1, 2, 3}));
  MainForm->ImagePreviewItem->Click();
  ASSERT_EQ(TModalSeam::Boxes().size(), 1u);
  EXPECT_EQ(TModalSeam::Boxes()[0].Kind, TModalKind::Error);
  EXPECT_EQ(TModalSeam::Boxes()[0].Text.rfind(Folder / "broken.png: ", 0), 0u)
      << TModalSeam::Boxes()[0].Text;
  EXPECT_TRUE(MainForm->PreviewView.IsNull());

  TPictureWindow& preview = Preview(Sprite());
  // Another picture takes the open preview's place.
  EXPECT_EQ(&Preview(Photo()), &preview);
  EXPECT_EQ(preview.Caption(), "Image preview - photo.png");
  EXPECT_EQ(preview.View->PictureWidth(), 3);
  preview.Close();
  QCoreApplication::processEvents();
  EXPECT_TRUE(MainForm->PreviewView.IsNull());
  EXPECT_FALSE(Doc().HasPicture());
  EXPECT_FALSE(MainForm->SelectUnusedItem->Enabled());
  EXPECT_FALSE(MainForm->ExportPictureItem->Enabled());
}

// Escape and Ctrl+W close the Image preview and the Compare window, as the close box does:
// the preview lets its picture go.
TEST_F(PicturePreview, EscapeAndCtrlWCloseThePreviewAndTheCompareWindow) {
  OpenSample();
  MainForm->Show();
  for (const auto& [key, modifiers] :
       {std::pair{Qt::Key_Escape, Qt::NoModifier}, std::pair{Qt::Key_W, Qt::ControlModifier}}) {
    TPictureWindow& preview = Preview(Sprite());
    QWidget* window = preview.WidgetForTesting();
    // The keys go to the window the application holds active.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }));
    QTest::keyClick(window, key, modifiers);
    EXPECT_TRUE(QTest::qWaitFor([&] { return MainForm->PreviewView.IsNull(); }, 2000)) << key;
    EXPECT_FALSE(Doc().HasPicture());

    QWidget* compare = Compare().WidgetForTesting();
    ASSERT_TRUE(QTest::qWaitForWindowActive(compare));
    QTest::keyClick(compare, key, modifiers);
    EXPECT_TRUE(QTest::qWaitFor([&] { return MainForm->CompareView.IsNull(); }, 2000)) << key;
  }
}

// The preview behaves like an image viewer: a picture larger than the window opens whole,
// at Fit; Ctrl and the wheel zoom by doubles and halves around the pointer, below Fit too;
// a zoom from the menu keeps the point at the centre; a second picture comes to the front.
TEST_F(PicturePreview, ItOpensAtFitZoomsAroundThePointerAndComesToTheFront) {
  OpenSample();
  MainForm->Show();
  QImage large(1600, 1200, QImage::Format_RGB32);
  for (int y = 0; y < large.height(); ++y) {
    for (int x = 0; x < large.width(); ++x) large.setPixel(x, y, qRgb(x % 256, y % 256, 128));
  }
  const std::string path = Folder / "large.png";
  large.save(QString::fromStdString(path));
  TPictureWindow& preview = Preview(path);
  EXPECT_TRUE(preview.ZoomItems[4]->Checked()) << "Fit";
  const double fit = preview.View->Scale();
  EXPECT_LT(fit, 1);

  // Two notches in, around a point of the picture under the pointer: it stays there.
  QWidget* viewport = static_cast<QScrollArea*>(preview.View->WidgetForTesting())->viewport();
  const QPoint pointer(100, 80);
  const QPointF before = QPointF(Canvas(preview)->mapFrom(viewport, pointer)) / fit;
  QWheelEvent in(pointer, viewport->mapToGlobal(pointer), QPoint(), QPoint(0, 240), Qt::NoButton,
                 Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(viewport, &in);
  EXPECT_DOUBLE_EQ(preview.View->Scale(), fit * 4);
  // Where that point of the picture is on the screen now: under the pointer, within the few
  // screen pixels that rounding to whole scroll steps leaves.
  const QPoint now = Canvas(preview)->mapTo(viewport, (before * preview.View->Scale()).toPoint());
  EXPECT_NEAR(now.x(), pointer.x(), 4);
  EXPECT_NEAR(now.y(), pointer.y(), 4);
  EXPECT_FALSE(preview.ZoomItems[4]->Checked()) << "no longer Fit";
  // Three notches out: below Fit.
  QWheelEvent out(pointer, viewport->mapToGlobal(pointer), QPoint(), QPoint(0, -360), Qt::NoButton,
                  Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(viewport, &out);
  EXPECT_DOUBLE_EQ(preview.View->Scale(), fit / 2);

  // 8x from the menu keeps the picture's point at the centre of the view.
  ZoomItemNamed(preview, "Fit");
  const auto centre = preview.View->ViewCentre();
  ZoomItemNamed(preview, "8\u00d7");
  EXPECT_NEAR(preview.View->ViewCentre().first, centre.first, 1);
  EXPECT_NEAR(preview.View->ViewCentre().second, centre.second, 1);

  // A small picture opens at 1x; the preview comes to the front for it.
  MainForm->WidgetForTesting()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm->WidgetForTesting()));
  Preview(Sprite());
  EXPECT_TRUE(preview.ZoomItems[0]->Checked()) << "1x";
  EXPECT_TRUE(QTest::qWaitForWindowActive(preview.WidgetForTesting()));
}

// The preview and the Compare window take any size the user gives them: the picture and the
// table grow with them, and what sits below stays at the bottom.
TEST_F(PicturePreview, ThePreviewAndTheCompareWindowGrowWithTheirWindows) {
  OpenSample();
  TPictureWindow& preview = Preview(Sprite());
  QWidget* window = preview.WidgetForTesting();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  const int viewWidth = preview.View->Width();
  const int statusTop = preview.Status->WidgetForTesting()->y();
  window->resize(window->width() + 200, window->height() + 100);
  EXPECT_TRUE(QTest::qWaitFor([&] { return preview.View->Width() == viewWidth + 200; }, 2000));
  EXPECT_EQ(preview.Status->WidgetForTesting()->y(), statusTop + 100);

  TCompareWindow& compare = Compare();
  QWidget* compareWindow = compare.WidgetForTesting();
  const int tableWidth = compare.Rows->Width();
  const int buttonTop = compare.TakeButton->WidgetForTesting()->y();
  compareWindow->resize(compareWindow->width() + 160, compareWindow->height() + 60);
  EXPECT_TRUE(QTest::qWaitFor([&] { return compare.Rows->Width() == tableWidth + 160; }, 2000));
  EXPECT_EQ(compare.TakeButton->WidgetForTesting()->y(), buttonTop + 60);
}

// Where the user left the preview and the Compare window, and how large, is kept in the
// settings file: they open there again, in this run and the next.
TEST_F(PicturePreview, ThePreviewAndTheCompareWindowOpenWhereTheyWereLeft) {
  OpenSample();
  TPictureWindow& preview = Preview(Sprite());
  QWidget* window = preview.WidgetForTesting();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  window->resize(500, 400);
  window->move(30, 20);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->width() == 500; }, 2000));
  const TWindowPlace left = preview.Place();
  preview.Close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return MainForm->PreviewView.IsNull(); }, 2000));
  QWidget* compare = Compare().WidgetForTesting();
  compare->resize(600, 420);
  compare->move(60, 10);
  EXPECT_TRUE(QTest::qWaitFor([&] { return compare->width() == 600; }, 2000));
  const TWindowPlace compareLeft = MainForm->CompareView->Place();
  MainForm->CompareView->Close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return MainForm->CompareView.IsNull(); }, 2000));
  const std::string settings = std::string(std::getenv("XDG_CONFIG_HOME")) + "/tinvar/tinvar.conf";
  const std::vector<std::uint8_t> bytes = ReadBytes(settings);
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_NE(text.find("[windows]\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\npreview=@Rect("), std::string::npos) << text;
  EXPECT_NE(text.find("\ncompare=@Rect("), std::string::npos) << text;

  // The next run reads it back.
  TearDown();
  MainWindowTest::SetUp();
  OpenSample();
  TPictureWindow& again = Preview(Sprite());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(again.WidgetForTesting()));
  EXPECT_EQ(again.Place(), left);
  EXPECT_EQ(Compare().Place(), compareLeft);
  // The windows after this test open where they would on a first run.
  std::filesystem::remove(settings);
}

// A place in the settings that would put the window's title bar off every screen, or that
// overflows a sum, is not used: the window opens where it would on a first run, on the screen.
TEST_F(PicturePreview, APlaceOffTheScreenIsNotUsed) {
  const std::string settings = std::string(std::getenv("XDG_CONFIG_HOME")) + "/tinvar/tinvar.conf";
  for (const char* rect : {"2147483000 0 1000 100", "-500 -400 700 600", "0 -52 1572 1144"}) {
    SCOPED_TRACE(rect);
    std::filesystem::create_directories(std::filesystem::path(settings).parent_path());
    std::ofstream(settings) << "[recent]\nfiles=@Invalid()\n[windows]\npreview=@Rect(" << rect
                            << ")\n";
    TearDown();
    MainWindowTest::SetUp();
    OpenSample();
    TPictureWindow& preview = Preview(Sprite());
    QWidget* window = preview.WidgetForTesting();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QRect room = window->screen()->availableGeometry();
    EXPECT_TRUE(room.contains(window->frameGeometry().topLeft()))
        << window->frameGeometry().x() << "," << window->frameGeometry().y();
    EXPECT_LE(window->width(), room.width());
    EXPECT_LE(window->height(), room.height());
  }
  std::filesystem::remove(settings);
}

// While a job runs, what the window does reaches nothing it reads: another picture opened
// meanwhile leaves the export writing the picture it began with, and closing the preview or
// the window stops the job, which changes and writes nothing, and closes once it has ended.
TEST_F(PicturePreview, WhatTheWindowDoesDuringAJobReachesNothingItReads) {
  OpenSample();
  Preview(Photo());                     // 3 x 1
  const std::string sprite = Sprite();  // 4 x 2
  const std::string out = Folder / "out.png";
  TModalSeam::AnswerSave(out);
  bool during = false;
  TModalSeam::DuringNextWork([&] {
    during = WorkRunning();
    TModalSeam::AnswerOpen(sprite);
    MainForm->ImagePreviewItem->Click();
  });
  MainForm->ExportPictureItem->Click();
  EXPECT_TRUE(during);
  EXPECT_EQ(Doc().Pictures().Path(), sprite) << "the other picture opened";
  EXPECT_EQ(QImage(QString::fromStdString(out)).size(), QSize(3, 1)) << "the picture exported";

  // The preview closed while Palette from picture runs: the job stops, nothing changes.
  MainForm->Show();
  TPictureWindow* preview = MainForm->PreviewView.Get();
  preview->Show();
  const TPalette before = Doc().Working();
  TModalSeam::DuringNextWork([&] { preview->Close(); });
  MainForm->PaletteFromPictureItem->Click();
  EXPECT_EQ(Doc().Working(), before);
  EXPECT_FALSE(MainForm->UndoItem->Enabled());
  EXPECT_TRUE(QTest::qWaitFor([&] { return MainForm->PreviewView.IsNull(); }, 2000))
      << "closed once the job ended";
  EXPECT_FALSE(Doc().HasPicture());

  // Quit while the export runs: stopped, nothing written, and the window closes after.
  Preview(Photo());
  const std::string never = Folder / "never.png";
  TModalSeam::AnswerSave(never);
  TModalSeam::DuringNextWork([&] { MainForm->QuitItem->Click(); });
  MainForm->ExportPictureItem->Click();
  EXPECT_FALSE(std::filesystem::exists(never));
  EXPECT_TRUE(MainForm->Showing()) << "not while the job ran";
  EXPECT_TRUE(QTest::qWaitFor([&] { return !MainForm->Showing(); }, 2000));
}

// The preview's menus open from the keyboard as the main window's do, and the tile grid has
// a key of its own.
TEST_F(PicturePreview, ItsMenusOpenFromTheKeyboard) {
  OpenSample();
  TPictureWindow& preview = Preview(Sprite());
  preview.Show();
  QWidget* window = preview.WidgetForTesting();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  EXPECT_EQ(preview.ZoomMenu->Mnemonic(), 'Z');
  EXPECT_EQ(preview.DitherMenu->Mnemonic(), 'D');
  for (const auto& [key, modifiers, menu] :
       {std::tuple{Qt::Key_F10, Qt::NoModifier, preview.ZoomMenu},
        std::tuple{Qt::Key_Z, Qt::AltModifier, preview.ZoomMenu},
        std::tuple{Qt::Key_D, Qt::AltModifier, preview.DitherMenu}}) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, key, modifiers);
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu->Open(); }, 2000)) << key;
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !menu->Open(); }, 2000));
  }
  EXPECT_EQ(preview.TileGridItem->ShortCuts(), std::vector<std::string>{"Ctrl+T"});
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  QTest::keyClick(window, Qt::Key_T, Qt::ControlModifier);
  EXPECT_TRUE(preview.TileGridItem->Checked());
  EXPECT_EQ(preview.View->TileGrid(), (std::pair{8, 8}));
  // The main window's picture commands work from here with their keys.
  EXPECT_EQ(preview.PictureMenu->ItemCaptions(),
            (std::vector<std::string>{"Palette from picture", "Export picture...",
                                      "Export for the machine..."}));
  EXPECT_EQ(preview.ExportForMachineItem->ShortCuts(), std::vector<std::string>{"Ctrl+Shift+M"});
  TModalSeam::AnswerSave(Folder / "sprite-out.png");
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  QTest::keyClick(window, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return std::filesystem::exists(Folder / "sprite-out.png"); }, 2000));
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  // Keys go to the active window: the preview again, after the export.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, 2000));
  QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(QTest::qWaitFor(
      [] { return MainForm->UndoItem->Caption() == "Undo Palette from picture"; }, 2000));
}

// Assistive tools read the picture area's name: the picture, and under the pointer the pixel
// with its entry's colour and tick.
TEST_F(PicturePreview, ThePictureAreaIsNamedWithThePixelsEntryColourAndTick) {
  OpenSample();
  TPictureWindow& preview = Preview(Sprite());
  EXPECT_EQ(preview.View->AccessibleName(), "Picture sprite.png, 4 \u00d7 2");
  ZoomItemNamed(preview, "8\u00d7");
  Doc().ToggleTick(40);
  QTest::mouseMove(Canvas(preview), At(preview, 3, 0));
  EXPECT_EQ(preview.View->AccessibleName(),
            "Picture sprite.png, 4 \u00d7 2; pixel 3, 0: entry #40, " +
                ChannelsText(Doc().Pictures().Colours()[40]) + ", ticked");
}

}  // namespace

namespace {

// A large picture is remapped beside the window: right after an edit the preview still shows
// the pixels found last, in the new colours; the latest of two edits and a dithering wins,
// and its pixels arrive; closing the preview while a remap runs stops it.
class LargePicture : public PicturePreview {
 protected:
  std::string Large() {
    QImage image(1200, 1000, QImage::Format_RGB32);
    for (int y = 0; y < 1000; ++y) {
      for (int x = 0; x < 1200; ++x) image.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    }
    const std::string path = Folder / "large.png";
    image.save(QString::fromStdString(path));
    return path;
  }
};

TEST_F(LargePicture, EditsRemapBesideTheWindowAndTheLatestWins) {
  OpenSample();
  TPictureWindow& preview = Preview(Large());
  TPicturePreview& pictures = Doc().Pictures();
  ASSERT_TRUE(pictures.RemapsBeside());
  ASSERT_TRUE(pictures.EntriesCurrent()) << "the opening found them";
  Doc().EditEntry(100, JoinColor({250, 0, 0}));
  EXPECT_FALSE(pictures.EntriesCurrent()) << "not remapped on the window's thread";
  Doc().EditEntry(101, JoinColor({0, 250, 0}));
  preview.DitherItems[2]->Click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return pictures.EntriesCurrent(); }, 60000));
  EXPECT_EQ(pictures.Colours(), Doc().View().Shown(Doc().Shown())) << "the second edit's";
  EXPECT_EQ(pictures.Entries(),
            RemapTiles(pictures.Picture(), pictures.Colours(), NoBanks, {}, TDither::Bayer))
      << "in the dithering chosen last";
  EXPECT_EQ(preview.View->PictureWidth(), 1200);
}

// Select unused during a remap reads the remap's entries when they arrive: the window's
// thread finds none; with the channel panel's preview on screen, whose colours the remap is
// of, it finds those of the working palette at once.
TEST_F(LargePicture, SelectUnusedDuringARemapTicksWhenTheEntriesArrive) {
  OpenSample();
  Preview(Large());
  TPicturePreview& pictures = Doc().Pictures();
  Doc().EditEntry(100, JoinColor({250, 0, 0}));
  MainForm->SelectUnusedItem->Click();
  EXPECT_FALSE(pictures.EntriesCurrent()) << "not found on the window's thread";
  EXPECT_TRUE(TickedLines().empty());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !TickedLines().empty(); }, 60000));
  const std::array<bool, PaletteSize> unused = UnusedEntries(pictures.Entries());
  for (int entry = 0; entry < PaletteSize; ++entry) {
    EXPECT_EQ(MainForm->EntryList->Checked(entry), unused[static_cast<std::size_t>(entry)])
        << entry;
  }
  EXPECT_FALSE(unused[100]) << "the edited entry, nearest to the picture's reds";

  // The channel panel's preview of entry 100 at half its red, remapped beside the window.
  for (int entry = 0; entry < PaletteSize; ++entry) MainForm->EntryList->SetChecked(entry, false);
  MainForm->EntryList->SetChecked(100, true);
  MainForm->EntryListClickCheck();
  MainForm->ChannelButton->Click();
  Doc().PreviewChannel(TChannel::Red, -50);
  ASSERT_NE(pictures.Colours(), Doc().View().Shown(Doc().Working()));
  MainForm->SelectUnusedItem->Click();
  const std::array<bool, PaletteSize> working = UnusedEntries(
      PixelEntries(pictures.Picture(), Doc().View().Shown(Doc().Working()), TDither::None));
  for (int entry = 0; entry < PaletteSize; ++entry) {
    EXPECT_EQ(MainForm->EntryList->Checked(entry), working[static_cast<std::size_t>(entry)])
        << "at once, under the working palette: " << entry;
  }
}

TEST_F(LargePicture, ClosingThePreviewDuringARemapStopsIt) {
  OpenSample();
  Preview(Large());
  Doc().EditEntry(100, JoinColor({250, 0, 0}));
  MainForm->PreviewView->Close();
  QApplication::processEvents();
  Doc().EditEntry(101, JoinColor({0, 250, 0}));
  QTest::qWait(50);
  EXPECT_TRUE(MainForm->PreviewView.IsNull());
}

}  // namespace
