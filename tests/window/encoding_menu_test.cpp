// The entry encodings in the window: raw files imported and exported through their filters
// and saved in the encoding they came in, View/Encoding followed by every place that shows
// or uses file words, and View/Show file colours.
#include <QTest>

#include <fstream>

#include "core/palette_ops.h"
#include "window_fixture.h"

namespace {

// Checks that the chosen encoding governs how colours are read from and written to raw files, what
// the window says about them and which count as equal, while the working colours stay as they are
// until Snap is used. The helpers turn an encoding's name into a dialog filter or a menu item, and
// the tests then compare file bytes, captions and swatch pixels. A name must be one that
// EncodingNamed knows, because its result is dereferenced unchecked.
TEntryEncoding Named(const char* name) {
  return *EncodingNamed(name);
}

// The dialog filter of raw entries in an encoding; Import's first filter is all at once.
int FilterOf(const std::vector<TFormatChoice>& choices, const TEntryEncoding& encoding, int first) {
  for (std::size_t k = 0; k < choices.size(); ++k) {
    if (choices[k].Format == TFormat::Raw && choices[k].Encoding == encoding) {
      // Filters are numbered from 1 and k from 0, so Export passes 1 as first, and Import passes 2
      // to step over its extra filter.
      return static_cast<int>(k) + first;
    }
  }
  return -1;
}

std::vector<std::uint8_t> FileBytes(const std::string& path) {
  // Binary mode and the stream buffer iterator keep line ends and blanks as they are. A file that
  // cannot be opened gives an empty vector.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void ChooseEncoding(const char* name) {
  const auto encodings = Encodings();
  const auto at = std::find(encodings.begin(), encodings.end(), Named(name));
  // The position in Encodings() is used as the menu index, so the menu must keep the same order
  // and the name must be in the list.
  MainForm->EncodingItems[static_cast<std::size_t>(at - encodings.begin())]->Click();
}

TColor SwatchPixel(int entry) {
  const TRect cell = CellRect(entry);
  // Five pixels in from the corner, clear of any highlight frame.
  return MainForm->SwatchGrid->Canvas().Pixel(cell.Left + 5, cell.Top + 5);
}

using EncodingsInTheWindow = MainWindowTest;

TEST_F(EncodingsInTheWindow, ARawFileImportsInItsEncodingAndSavesBackByteForByte) {
  const TEntryEncoding bgr555be = Named("bgr555be");
  std::vector<std::uint8_t> bytes = SampleBytes();
  // With the high byte first, that bit is in the even bytes. The working palette holds colours
  // only and cannot carry it, so it has to be 0 for the byte comparison below.
  for (std::size_t i = 0; i < bytes.size(); i += 2) bytes[i] &= 0x7F;  // the unused top bit
  const std::string path = Folder.Write("display.bin", bytes);
  TModalSeam::AnswerOpen(path, FilterOf(ImportChoices(), bgr555be, 2));
  MainForm->ImportItem->Click();

  EXPECT_EQ(Doc().Encoding(), bgr555be);
  EXPECT_EQ(Doc().Working()[0], BytesColor(bytes[0], bytes[1], bgr555be));
  EXPECT_TRUE(MainForm->EncodingItems[9]->Checked()) << "View/Encoding shows it";
  TModalSeam::AnswerSave(Folder / "again.bin");
  MainForm->SaveItem->Click();
  EXPECT_EQ(FileBytes(Folder / "again.bin"), bytes);

  // Export writes raw entries in the encoding its filter names, whatever the document's.
  TModalSeam::AnswerSave(Folder / "small", FilterOf(ExportChoices(), Named("rgb444le"), 1));
  // The name has no extension; the file turns up below as small.bin.
  MainForm->ExportItem->Click();
  const auto expected = EncodePalette(Doc().Working(), Named("rgb444le"));
  EXPECT_EQ(FileBytes(Folder / "small.bin"),
            std::vector<std::uint8_t>(expected.begin(), expected.end()));
}

TEST_F(EncodingsInTheWindow, EveryPlaceThatShowsOrUsesFileWordsFollowsTheEncoding) {
  OpenSample();
  // Two colours RGB565 tells apart and RGB444 does not.
  MainForm->Document().DropColor(40, JoinColor({16, 32, 48}));
  // RGB444 keeps a channel's top four bits, so both colours become 1, 2, 3. RGB565 keeps five, six
  // and five: 2, 8, 6 for entry 40 and 3, 9, 7 for entry 41.
  MainForm->Document().DropColor(41, JoinColor({24, 36, 56}));
  const TPalette before = Doc().Working();
  const std::string undo = MainForm->UndoItem->Caption();

  ChooseEncoding("rgb444be");
  EXPECT_EQ(Doc().Working(), before) << "no colour changes";
  EXPECT_EQ(MainForm->UndoItem->Caption(), undo) << "no step of undo";

  // Entry 40 is in column 8 of row 1, as a row holds 32 cells of 16 pixels. The extra 5 puts the
  // click inside the cell.
  QTest::mouseClick(MainForm->SwatchGrid->WidgetForTesting(), Qt::RightButton, {},
                    QPoint(8 * 16 + 5, 16 + 5));
  ASSERT_EQ(TModalSeam::Boxes().size(), 1u);
  EXPECT_EQ(TModalSeam::Boxes()[0].Text, "#40,HEX value in file: 0123");
  EXPECT_NE(Doc().EntryHintText(40).find("(RGB444, high byte first)"), std::string::npos)
      << Doc().EntryHintText(40);

  MainForm->SelectDuplicatesItem->Click();
  EXPECT_TRUE(MainForm->EntryList->Checked(41)) << "RGB444 cannot tell 41 from 40";
  ChooseEncoding("rgb565le");
  MainForm->SelectDuplicatesItem->Click();
  // The new selection replaces the old one, so the tick set under RGB444 goes.
  EXPECT_FALSE(MainForm->EntryList->Checked(41));

  ChooseEncoding("rgb444le");
  MainForm->SnapItem->Click();
  // 24, 36 and 56 drop to the multiples of 16 below them.
  EXPECT_EQ(Doc().Working()[41], JoinColor({16, 32, 48}));
  EXPECT_EQ(MainForm->UndoItem->Caption(), "Undo Snap to file colours");
}

TEST_F(EncodingsInTheWindow, ShowFileColoursShowsWhatEachDisplayHoldsWithoutChangingThePalette) {
  OpenSample();
  const TColor brick = JoinColor({200, 100, 50});
  MainForm->Document().DropColor(3, brick);
  MainForm->EntryList->SetChecked(3, true);
  MainForm->EntryListClickCheck();
  ChooseEncoding("rgb444le");
  EXPECT_EQ(SwatchPixel(3), brick) << "the palette's own colour until asked";

  MainForm->FileColoursItem->Click();
  EXPECT_TRUE(MainForm->FileColoursItem->Checked());
  // Four bits a channel: 200, 100 and 50 become 12, 6 and 3, and times 16 that is 192, 96 and 48.
  EXPECT_EQ(SwatchPixel(3), JoinColor({192, 96, 48}));
  EXPECT_EQ(MainForm->EntryList->Item(3), "\u21163; 192 96 48");
  EXPECT_TRUE(MainForm->EntryList->Checked(3)) << "the ticks stay";
  EXPECT_EQ(Doc().Working()[3], brick);

  ChooseEncoding("rgb555le");  // switching shows the other display at once
  // Five bits a channel give steps of 8: 200 is 25 steps and stays, 100 falls to 96 and 50 to 48.
  EXPECT_EQ(SwatchPixel(3), JoinColor({200, 96, 48}));
  MainForm->FileColoursItem->Click();
  EXPECT_EQ(SwatchPixel(3), brick);
  EXPECT_FALSE(MainForm->FileColoursItem->Checked());
}

}  // namespace
