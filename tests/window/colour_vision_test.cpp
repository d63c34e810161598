// View › Simulate colour vision and Edit › Select confusable in the window: the swatches and
// the preview as a colour-blind eye sees them, with nothing of the palette changed, and the
// entries such an eye confuses ticked.
#include <QTest>

#include "core/colour_vision.h"
#include "core/palette_file.h"
#include "window_fixture.h"

namespace {

using ColourVisionInTheWindow = MainWindowTest;

TColor SwatchAt(int entry) {
  const TRect cell = CellRect(entry);
  return MainForm->SwatchGrid->Canvas().Pixel(cell.Left + 5, cell.Top + 5);
}

TEST_F(ColourVisionInTheWindow, TheSwatchesShowWhatTheEyeSeesAndNothingElseChanges) {
  OpenSample();
  EXPECT_FALSE(MainForm->SelectConfusableItem->Enabled()) << "normal vision confuses nothing";
  MainForm->EntryList->SetChecked(4, true);
  MainForm->EntryListClickCheck();
  const std::string line = MainForm->EntryList->Item(9);
  MainForm->VisionItems[1]->Click();  // Protanopia
  EXPECT_TRUE(MainForm->VisionItems[1]->Checked());
  for (const int entry : {0, 9, 100, 255}) {
    EXPECT_EQ(SwatchAt(entry), SimulatedColor(Doc().Shown()[entry], TVision::Protanopia)) << entry;
  }
  EXPECT_EQ(MainForm->EntryList->Item(9), line) << "the list keeps the colours' own values";
  EXPECT_TRUE(Doc().Ticks()[4]) << "the ticks stay";
  EXPECT_FALSE(MainForm->UndoItem->Enabled());
  EXPECT_FALSE(Doc().Modified());
  EXPECT_EQ(MainForm->VisionStatus->Caption(), "Simulating protanopia") << "the window says so";
  MainForm->VisionItems[0]->Click();
  EXPECT_EQ(SwatchAt(9), Doc().Shown()[9]);
  EXPECT_EQ(MainForm->VisionStatus->Caption(), "");

  // The preview's pixels too.
  MainForm->VisionItems[3]->Click();  // Tritanopia
  QImage image(1, 1, QImage::Format_RGB32);
  image.setPixel(0, 0, qRgb(0, 0, 255));
  image.save(QString::fromStdString(Folder / "blue.png"));
  TModalSeam::AnswerOpen(Folder / "blue.png");
  MainForm->ImagePreviewItem->Click();
  ASSERT_FALSE(MainForm->PreviewView.IsNull());
  const int entry = *Doc().Pictures().PixelEntry(0, 0);
  EXPECT_EQ(MainForm->PreviewView.Get()->View->PixelColor(0, 0),
            SimulatedColor(Doc().Pictures().Colours()[entry], TVision::Tritanopia));
  EXPECT_EQ(MainForm->PreviewView.Get()->Status->Caption(),
            "1 \u00d7 1, each pixel shows its nearest entry; Simulating tritanopia");
  MainForm->VisionItems[0]->Click();
  EXPECT_EQ(MainForm->PreviewView.Get()->Status->Caption(),
            "1 \u00d7 1, each pixel shows its nearest entry");
}

TEST_F(ColourVisionInTheWindow, SelectConfusableTicksThePairTheEyeCannotTellApart) {
  // A red and a dark green that a protan sees as the same brown, among greys.
  TPalette colours{};
  colours.fill(JoinColor({128, 128, 128}));
  colours[0] = JoinColor({0, 0, 0});
  colours[10] = JoinColor({248, 0, 0});
  colours[20] = JoinColor({64, 104, 0});
  const auto bytes = EncodePalette(colours);
  Open(Folder.Write("pair.col", std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
  MainForm->VisionItems[1]->Click();
  ASSERT_TRUE(MainForm->SelectConfusableItem->Enabled());

  TModalSeam::AnswerCancel(TModalKind::Input);
  MainForm->SelectConfusableItem->Click();
  EXPECT_TRUE(TickedLines().empty());
  TModalSeam::AnswerInput("5");
  MainForm->SelectConfusableItem->Click();
  EXPECT_EQ(TickedLines(), (std::vector<int>{10, 20}));
  EXPECT_EQ(TModalSeam::Boxes().back().Text, "Confusable within (distance)");
  // A distance is any decimal, 0 or more; anything else is said, and nothing ticked anew.
  TModalSeam::AnswerInput("5.5");
  MainForm->SelectConfusableItem->Click();
  EXPECT_EQ(TickedLines(), (std::vector<int>{10, 20}));
  for (const char* wrong : {"near", "-5", "nan"}) {
    TModalSeam::AnswerInput(wrong);
    MainForm->SelectConfusableItem->Click();
    EXPECT_EQ(TModalSeam::Boxes().back().Kind, TModalKind::Error);
    EXPECT_EQ(TModalSeam::Boxes().back().Text,
              "'" + std::string(wrong) + "' is no distance: give a number, 0 or more (5, 2.5).");
    EXPECT_EQ(TickedLines(), (std::vector<int>{10, 20}));
  }
  // None that near: said, not left to a list with no tick.
  TModalSeam::AnswerInput("0");
  MainForm->SelectConfusableItem->Click();
  EXPECT_TRUE(TickedLines().empty());
  EXPECT_EQ(TModalSeam::Boxes().back().Kind, TModalKind::Message);
  EXPECT_EQ(TModalSeam::Boxes().back().Text, "No confusable entries at distance 0");
}

}  // namespace
