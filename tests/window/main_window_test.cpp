// File commands, the palette view and the highlight pass, driven through the real handlers
// and widgets.
#include <QAbstractScrollArea>
#include <QListView>
#include <QStyle>
#include <QTest>

#include "core/formats/formats.h"
#include "core/numbers.h"
#include "framework/dispatch.h"
#include "framework/image_codec.h"
#include "window_fixture.h"

namespace {

// A TColor keeps red in its low byte, so this is red 255, green 251, blue 240. The tests expect it
// wherever the image has no swatch.
constexpr TColor Cream = 0xF0FBFF;
// By the same byte order this is red 187, green 170, blue 34, the colour of the border round a
// ticked entry's swatch.
constexpr TColor HighlightPen = 0x0022AABB;

// Builds the expected palette from the bytes the sample file is made of, so a test compares what
// the window loaded with a decode done apart from the window.
TPalette SamplePalette() {
  TRawBytes first{}, second{};
  const auto bytes = SampleBytes();
  for (int i = 0; i < PaletteSize; ++i) {
    // The file holds two bytes for an entry, one after the other, while DecodePalette takes them
    // as two arrays. Entry 17 comes from bytes 34 and 35: byte 34 goes to first[17] and byte 35 to
    // second[17].
    first[i] = bytes[2 * i];
    second[i] = bytes[2 * i + 1];
  }
  return DecodePalette(first, second);
}

// Ticks or clears line i as the user does, with the space bar on the current line.
void ToggleLine(int index) {
  TCheckListBox* list = MainForm->EntryList;
  // The key acts on the current line, so the line is made current first. The press goes through
  // the widget and so runs the click handling that SetChecked skips; a second call for the same
  // line clears its tick.
  list->SetItemIndex(index);
  QTest::keyClick(list->WidgetForTesting(), Qt::Key_Space);
}

using FileCommands = MainWindowTest;

// Fixes the state before any file is open: no swatches, no lines, the group buttons disabled, and
// in the menu Open and Version enabled while Save, Cancel all and File path are not.
TEST_F(FileCommands, TheWindowStartsEmptyWithOnlyOpenAndVersionAvailable) {
  EXPECT_EQ(MainForm->Caption(), "Tinvar");
  EXPECT_EQ(MainForm->ClientWidth(), 786);
  EXPECT_EQ(MainForm->ClientHeight(), 554);
  EXPECT_FALSE(MainForm->SwatchGrid->HasPicture());
  EXPECT_EQ(MainForm->EntryList->Count(), 0);
  for (TButton* button : {MainForm->SelectAllButton, MainForm->OneColorButton,
                          MainForm->ChannelButton, MainForm->ApplyButton}) {
    EXPECT_FALSE(button->Enabled()) << button->Caption();
  }
  EXPECT_EQ(MainForm->SelectAllButton->Caption(), "Select all");
  EXPECT_EQ(MainForm->ChannelButton->Caption(), "Change RGB channels");
  EXPECT_FALSE(MainForm->ApplyButton->Visible());
  EXPECT_FALSE(MainForm->ChannelPanel->Visible());
  // A control's Visible is its own setting, not whether it can be seen: the button answers true
  // although the panel that holds it is hidden, and appears as soon as the panel does.
  EXPECT_TRUE(MainForm->ChannelCancelButton->Visible()) << "shown with its panel";
  EXPECT_EQ(MainForm->RedPercentEdit->Text(), "0");
  EXPECT_EQ(MainForm->GreenPercentEdit->LabelCaption(), "GREEN in %");
  EXPECT_TRUE(MainForm->OpenItem->Enabled());
  EXPECT_FALSE(MainForm->SaveItem->Enabled());
  EXPECT_FALSE(MainForm->CancelAllItem->Enabled());
  EXPECT_FALSE(MainForm->FilePathItem->Enabled());
  EXPECT_TRUE(MainForm->VersionItem->Enabled());
  EXPECT_TRUE(Doc().SelectNext());
  EXPECT_FALSE(Doc().PaletteShown());
}

// Follows one good open through everything it has to update: the path, both titles, the list, the
// loaded and working palettes, the swatches, and which commands are enabled.
TEST_F(FileCommands, OpenShowsTheFileInCaptionTitleListAndSwatches) {
  const std::string path = OpenSample();

  EXPECT_EQ(Doc().Path(), path);
  EXPECT_EQ(MainForm->Caption(), "Tinvar sea.col");
  EXPECT_EQ(Application->Title(), "Tinvar sea.col");
  ASSERT_EQ(MainForm->EntryList->Count(), 256);
  // A line is the numero sign, the entry's index, then its red, green and blue. The 252 is the
  // most green an entry holds: six bits, all set, give 63, and 63 * 4 = 252.
  EXPECT_EQ(MainForm->EntryList->Item(17), "\u211617; 0 252 0");
  EXPECT_EQ(MainForm->EntryList->Item(5), "\u21165; 0 252 0");
  const TPalette expected = SamplePalette();
  EXPECT_EQ(Doc().Loaded(), expected);
  // Straight after opening, the loaded and the working palette are equal; edits then change the
  // working one.
  EXPECT_EQ(Doc().Working(), expected);
  for (int i : {0, 17, 31, 32, 200, 255}) {
    const TRect cell = CellRect(i);
    EXPECT_EQ(Pixel(cell.Left, cell.Top), expected[i]) << "entry " << i;
    // Right and Bottom lie one past the cell, so its last pixel is at Right - 1, Bottom - 1.
    // Testing both corners shows that the colour fills the cell to its edges and that an unticked
    // entry has no border.
    EXPECT_EQ(Pixel(cell.Right - 1, cell.Bottom - 1), expected[i]) << "entry " << i;
  }
  // The swatches end before x = 512 and before y = 128; from there on the background shows.
  EXPECT_EQ(Pixel(512, 0), Cream);
  EXPECT_EQ(Pixel(513, 129), Cream);
  EXPECT_EQ(Pixel(0, 128), Cream);
  for (TMenuItem* item : {MainForm->SaveItem, MainForm->CancelAllItem, MainForm->FilePathItem})
    EXPECT_TRUE(item->Enabled());
  EXPECT_TRUE(MainForm->SelectAllButton->Enabled());
  // One colour needs ticked entries to work on, so opening a file is not enough to enable it.
  EXPECT_FALSE(MainForm->OneColorButton->Enabled());
  EXPECT_TRUE(Doc().PaletteShown());
  // A file of exactly 512 bytes opens without a note, unlike the shorter and longer ones tested
  // below.
  EXPECT_TRUE(TModalSeam::Boxes().empty());
}

TEST_F(FileCommands, CancelledDialogsChangeNothing) {
  // The answer is set before the click, because the dialog is asked for and answered inside the
  // handler that Click runs.
  TModalSeam::AnswerCancel(TModalKind::OpenDialog);
  MainForm->OpenItem->Click();
  EXPECT_EQ(MainForm->Caption(), "Tinvar");
  EXPECT_FALSE(Doc().PaletteShown());

  OpenSample();
  TModalSeam::AnswerCancel(TModalKind::SaveDialog);
  MainForm->SaveItem->Click();
  // The folder still holds just the sample, so the cancelled save created no file.
  EXPECT_EQ(Folder.Names(), std::vector<std::string>{"sea.col"});
}

// The error is told under the new file's name; then the window names again the file whose
// palette it shows, and Save proposes that file.
TEST_F(FileCommands, AFailedOpenNamesTheNewFileAndKeepsThePalette) {
  const std::string sea = OpenSample();
  Open(Folder / "missing.col");

  ASSERT_EQ(TModalSeam::Boxes().size(), 1u);
  const TShownBox& box = TModalSeam::Boxes()[0];
  EXPECT_EQ(box.Kind, TModalKind::Error);
  // The box recorded the caption at the moment it was shown, with the new file's name; the caption
  // read further down is the one put back afterwards.
  EXPECT_EQ(box.Caption, "Tinvar missing.col");
  EXPECT_EQ(box.Text, "File not found.");
  EXPECT_EQ(Doc().Path(), sea);
  EXPECT_EQ(MainForm->Caption(), "Tinvar sea.col");
  EXPECT_EQ(ApplicationTitle(), "Tinvar sea.col");
  // Cancelling is enough here: the name the dialog proposed is recorded even though nothing is
  // saved.
  TModalSeam::AnswerCancel(TModalKind::SaveDialog);
  MainForm->SaveItem->Click();
  EXPECT_EQ(TModalSeam::ProposedNames().back(), sea);
  EXPECT_EQ(Doc().Working(), SamplePalette());
  EXPECT_EQ(MainForm->EntryList->Item(17), "\u211617; 0 252 0");
  EXPECT_EQ(Pixel(CellRect(17).Left, CellRect(17).Top), JoinColor({0, 252, 0}));
}

// A file of the wrong length still opens if its byte count is even: missing entries become black,
// bytes past 512 are ignored, and one message tells which happened.
TEST_F(FileCommands, ShortAndLongFilesOpenWithANote) {
  OpenSample();
  // These two bytes make the word 0x07E0, whose green bits are all set, so entry 0 is 0 252 0 and
  // entries 1 to 255 have no bytes. The sample opened before it has green at entry 17, so a colour
  // left over from it would show.
  Open(Folder.Write("short.col", {0xE0, 0x07}));
  EXPECT_EQ(Doc().Working()[0], JoinColor({0, 252, 0}));
  EXPECT_EQ(Doc().Working()[17], 0) << "never the colour of the earlier file";

  auto longBytes = SampleBytes();
  // The 188 bytes added are 0xFF, unlike the sample's own, and must leave no trace in the palette.
  longBytes.resize(700, 0xFF);
  Open(Folder.Write("long.pl", longBytes));
  EXPECT_EQ(Doc().Working(), SamplePalette());

  ASSERT_EQ(TModalSeam::Boxes().size(), 2u);
  EXPECT_EQ(TModalSeam::Boxes()[0].Kind, TModalKind::Message);
  EXPECT_EQ(TModalSeam::Boxes()[0].Text,
            "The file held 2 bytes, fewer than 512: the remaining entries are black.");
  EXPECT_EQ(TModalSeam::Boxes()[1].Text, "The file held 700 bytes: only the first 512 were read.");
  EXPECT_EQ(TModalSeam::Boxes()[1].Caption, "Tinvar long.pl");
}

// Three bytes end in the middle of an entry. That is an error, not a short file to be filled with
// black, and the palette shown before stays.
TEST_F(FileCommands, OddFileFailsAndKeepsThePalette) {
  OpenSample();
  Open(Folder.Write("odd.col", {1, 2, 3}));
  ASSERT_EQ(TModalSeam::Boxes().size(), 1u);
  EXPECT_EQ(TModalSeam::Boxes()[0].Text, "Read beyond end of file.");
  EXPECT_EQ(Doc().Working(), SamplePalette());
}

// Reading widens the colour bits and saving narrows them again. The copy must equal the sample
// byte for byte, so a palette that is opened and saved unedited loses nothing.
TEST_F(FileCommands, SaveWritesTheWorkingPaletteByteForByte) {
  OpenSample();
  TModalSeam::AnswerSave(Folder / "copy.col");
  MainForm->SaveItem->Click();
  EXPECT_EQ(ReadBytes(Folder / "copy.col"), SampleBytes());
  EXPECT_EQ(MainForm->Caption(), "Tinvar sea.col") << "saving renames nothing";

  // The folder does not exist, so the file can't be created; the failure reaches the user as an
  // error box instead of leaving the handler.
  TModalSeam::AnswerSave(Folder / "no/such/folder.col");
  MainForm->SaveItem->Click();
  ASSERT_EQ(TModalSeam::Boxes().size(), 1u);
  EXPECT_EQ(TModalSeam::Boxes()[0].Text, "File not found.");
}

// The save dialog opens on the palette's own file and saves over it without a question; any
// other file that exists is replaced only when the user says so.
TEST_F(FileCommands, SaveOpensOnThePalettesFileAndAsksBeforeReplacingAnother) {
  OpenSample();
  const std::string own = Folder / "sea.col";
  // The filler differs from the sample's bytes, so reading the file back tells whether it was
  // replaced.
  const std::string other = Folder.Write("other.col", std::vector<std::uint8_t>(512, 0xAB));
  TModalSeam::AnswerSave(own);
  MainForm->SaveItem->Click();
  EXPECT_EQ(TModalSeam::ProposedNames().back(), own);
  EXPECT_TRUE(TModalSeam::Boxes().empty());
  EXPECT_EQ(ReadBytes(own), SampleBytes());

  // The refusal comes first, while the file still holds its filler. The other way round, the
  // accepted save would already have replaced it and the refusal could not be checked.
  for (const bool replace : {false, true}) {
    TModalSeam::Reset();
    TModalSeam::AnswerSave(other);
    TModalSeam::AnswerReplace(replace);
    MainForm->SaveItem->Click();
    ASSERT_EQ(TModalSeam::Boxes().size(), 1u);
    EXPECT_EQ(TModalSeam::Boxes()[0].Kind, TModalKind::Question);
    EXPECT_EQ(TModalSeam::Boxes()[0].Text, "other.col already exists.\nDo you want to replace it?");
    EXPECT_EQ(ReadBytes(other), replace ? SampleBytes() : std::vector<std::uint8_t>(512, 0xAB));
  }
  // A new name asks nothing.
  TModalSeam::Reset();
  TModalSeam::AnswerSave(Folder / "new.col");
  MainForm->SaveItem->Click();
  EXPECT_TRUE(TModalSeam::Boxes().empty());
  // The save dialog took its answer, so the dialog did open and the lack of a box is not due to a
  // save that never ran.
  EXPECT_TRUE(TModalSeam::UnusedAnswers().empty());
}

// A picture or another program's palette imported is never the file Save writes: it proposes
// a palette beside it and asks before replacing one there, and the closing question names
// that palette. Raw entries are the palette's words, saved over without a question.
TEST_F(FileCommands, AfterAnImportSaveNeverWritesOverTheFileImported) {
  const auto text = [](const std::string& t) {
    return std::vector<std::uint8_t>(t.begin(), t.end());
  };
  const std::vector<std::uint8_t> png =
      WritePaletteAs(TFormat::Image, SamplePalette(), "title.png", QtImageCodec());
  struct TCase {
    const char* Name;
    std::vector<std::uint8_t> Bytes;
    const char* Proposed;
  } cases[] = {
      {"title.png", png, "title.col"},
      {"sunset.gpl", text("GIMP Palette\n255 0 0\n"), "sunset.col"},
      {"jasc.pal", text("JASC-PAL\n0100\n1\n0 0 255\n"), "jasc.col"},
      {"colours.hex", text("00ff00\n"), "colours.col"},
      {"riff.pal", WritePaletteAs(TFormat::Riff, SamplePalette(), "riff.pal", {}), "riff.col"},
      {"table.act", WritePaletteAs(TFormat::Act, SamplePalette(), "table.act", {}), "table.col"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TModalSeam::Reset();
    const std::string imported = Folder.Write(c.Name, c.Bytes);
    // The proposed palette is put there beforehand, so that taking the proposal has to raise the
    // question about replacing it.
    const std::string beside = Folder.Write(c.Proposed, std::vector<std::uint8_t>(512, 0xAB));
    // The edit at the end of one pass leaves the palette modified, and the next import then asks
    // about saving first. An answer is set only when that question will come.
    if (Doc().Modified()) TModalSeam::AnswerQuestion(TSaveChangesAnswer::Discard);
    TModalSeam::AnswerOpen(imported);
    MainForm->ImportItem->Click();
    // Clears what the import recorded, so the counts below are of the boxes Save shows.
    TModalSeam::Reset();
    // The dialog's proposal taken as it is: the palette beside it exists, so it asks.
    TModalSeam::AnswerSave(beside);
    TModalSeam::AnswerReplace(false);
    MainForm->SaveItem->Click();
    EXPECT_EQ(TModalSeam::ProposedNames().back(), beside);
    ASSERT_EQ(TModalSeam::Boxes().size(), 1u);
    EXPECT_EQ(TModalSeam::Boxes()[0].Kind, TModalKind::Question);
    EXPECT_EQ(ReadBytes(beside), std::vector<std::uint8_t>(512, 0xAB));
    // Saved over the picture itself only when the user says so there too.
    TModalSeam::AnswerSave(imported);
    TModalSeam::AnswerReplace(false);
    MainForm->SaveItem->Click();
    EXPECT_EQ(ReadBytes(imported), c.Bytes);
    EXPECT_EQ(TModalSeam::Boxes().size(), 2u);
    // An edit makes the palette modified, so Open has to ask about saving. The Cancel answer ends
    // the command at that question, and no answer for an open dialog is needed.
    Doc().DropColor(3, JoinColor({1, 2, 3}));
    TModalSeam::AnswerQuestion(TSaveChangesAnswer::Cancel);
    MainForm->OpenItem->Click();
    EXPECT_EQ(TModalSeam::Boxes().back().Text,
              std::string("Save the changes to ") + c.Proposed + "?");
    EXPECT_EQ(ReadBytes(imported), c.Bytes);
  }
  // Once saved, that palette is the one Save writes, without a question.
  TModalSeam::Reset();
  // This file exists from the colours.hex pass, so the first save asks and is told yes. The second
  // asks nothing, because the palette now belongs to that file, and the count of boxes stays at 1.
  TModalSeam::AnswerSave(Folder / "colours.col");
  TModalSeam::AnswerReplace(true);
  MainForm->SaveItem->Click();
  TModalSeam::AnswerSave(Folder / "colours.col");
  MainForm->SaveItem->Click();
  EXPECT_EQ(TModalSeam::ProposedNames().back(), Folder / "colours.col");
  EXPECT_EQ(TModalSeam::Boxes().size(), 1u);

  // Raw entries imported are the palette's words: Save proposes them and writes over them.
  TModalSeam::Reset();
  const std::string raw = Folder.Write("display.bin", SampleBytes());
  const std::vector<TFormatChoice> choices = ImportChoices();
  const auto rawOwn = std::find_if(choices.begin(), choices.end(), [](const TFormatChoice& c) {
    return c.Format == TFormat::Raw && c.Encoding == OwnEncoding;
  });
  // AnswerOpen also takes the file type picked in the dialog. The import choices start at 2 there,
  // so the choice at position 0 is 2 and the one at position 3 is 5.
  TModalSeam::AnswerOpen(raw, 2 + static_cast<int>(rawOwn - choices.begin()));
  MainForm->ImportItem->Click();
  TModalSeam::AnswerSave(raw);
  MainForm->SaveItem->Click();
  EXPECT_EQ(TModalSeam::ProposedNames().back(), raw);
  EXPECT_TRUE(TModalSeam::Boxes().empty());
}

// Any name the file system allows reaches the reader and the writer as it is.
TEST_F(FileCommands, NamesThatAreNotUtf8OpenAndSave) {
  // The bytes 0xE9 0xFF can't occur together in UTF-8, so any conversion of the name to Unicode
  // text and back could change it, and the file would not be found or would be saved under another
  // name.
  const std::string name = "caf\xE9\xFF.col";
  const std::string path = Folder.Write(name, SampleBytes());
  Open(path);
  EXPECT_EQ(Doc().Path(), path);
  EXPECT_EQ(Application->Title(), "Tinvar " + name);
  EXPECT_EQ(Doc().Working(), SamplePalette());
  TModalSeam::AnswerSave(Folder / "copie \xFE.pl");
  MainForm->SaveItem->Click();
  EXPECT_EQ(ReadBytes(Folder / "copie \xFE.pl"), SampleBytes());
  EXPECT_TRUE(TModalSeam::Boxes().empty());
}

// The switch changes the window's caption but not the application's title, which keeps the short
// name. The menu item is captioned with what the next click will show, and the choice outlasts
// opening another file.
TEST_F(FileCommands, FilePathSwitchesTheCaptionBothWays) {
  MainForm->FilePathItem->Click();  // nothing shown yet: nothing happens
  EXPECT_FALSE(Doc().CaptionShowsPath());

  const std::string path = OpenSample();
  MainForm->FilePathItem->Click();
  EXPECT_EQ(MainForm->Caption(), "Tinvar " + path);
  EXPECT_EQ(MainForm->FilePathItem->Caption(), "File name");
  EXPECT_EQ(Application->Title(), "Tinvar sea.col");

  const std::string other = OpenSample("lake.pl");
  EXPECT_EQ(MainForm->Caption(), "Tinvar " + other) << "a new file keeps the full path shown";
  EXPECT_EQ(Application->Title(), "Tinvar lake.pl");

  MainForm->FilePathItem->Click();
  EXPECT_EQ(MainForm->Caption(), "Tinvar lake.pl");
  EXPECT_EQ(MainForm->FilePathItem->Caption(), "File path");
}

using PaletteView = MainWindowTest;

// One tick draws a border but leaves the group buttons disabled; the second enables them, and
// going back to one disables them again.
TEST_F(PaletteView, TicksEnableTheGroupButtonsFromTwoAndBorderTheSwatches) {
  OpenSample();
  const TPalette palette = SamplePalette();
  const TRect cell3 = CellRect(3);
  const TRect cell40 = CellRect(40);

  ToggleLine(3);
  EXPECT_TRUE(MainForm->EntryList->Checked(3));
  EXPECT_FALSE(MainForm->OneColorButton->Enabled());
  EXPECT_FALSE(MainForm->ChannelButton->Enabled());
  EXPECT_EQ(Pixel(cell3.Left, cell3.Top), HighlightPen);
  EXPECT_EQ(Pixel(cell3.Right - 1, cell3.Bottom - 1), HighlightPen);
  // One pixel in from the corner the entry's own colour is back, so the border is one pixel wide
  // and drawn inside the cell.
  EXPECT_EQ(Pixel(cell3.Left + 1, cell3.Top + 1), palette[3]);
  EXPECT_EQ(Pixel(cell40.Left, cell40.Top), palette[40]);

  ToggleLine(40);
  EXPECT_TRUE(MainForm->OneColorButton->Enabled());
  EXPECT_TRUE(MainForm->ChannelButton->Enabled());
  EXPECT_EQ(Pixel(cell40.Right - 1, cell40.Top), HighlightPen);

  ToggleLine(3);
  EXPECT_FALSE(MainForm->OneColorButton->Enabled());
  EXPECT_FALSE(MainForm->ChannelButton->Enabled());
  EXPECT_EQ(Pixel(cell3.Left, cell3.Top), palette[3]) << "the border is gone";
  EXPECT_EQ(Pixel(cell40.Left, cell40.Top), HighlightPen);
}

// A redraw clears the ticks and the borders but does not work out the buttons again, so they stay
// enabled with nothing ticked. Code behind those buttons can't take two ticked entries for
// granted.
TEST_F(PaletteView, RedrawUnticksEverythingButKeepsTheGroupButtons) {
  OpenSample();
  ToggleLine(1);
  ToggleLine(2);
  Doc().EditEntry(0, std::nullopt);  // a double click whose dialog is cancelled redraws
  EXPECT_FALSE(MainForm->EntryList->Checked(1));
  EXPECT_EQ(Pixel(CellRect(1).Left, CellRect(1).Top), Doc().Working()[1]);
  EXPECT_TRUE(MainForm->OneColorButton->Enabled());
  EXPECT_TRUE(MainForm->ChannelButton->Enabled());
}

// SetChecked changes the tick without running the click handler, so borders and buttons stay as
// they were. Valid indices run from 0 to 255; others throw EListError, with the index in its
// message.
TEST_F(PaletteView, TicksSetByTheProgramAreNotTheUsers) {
  OpenSample();
  MainForm->EntryList->SetChecked(1, true);
  MainForm->EntryList->SetChecked(2, true);
  EXPECT_FALSE(MainForm->OneColorButton->Enabled()) << "no highlight pass ran";
  EXPECT_THROW(MainForm->EntryList->SetChecked(256, true), EListError);
  // If Checked threw nothing, this text would remain and the comparison below would fail and show
  // it.
  std::string message = "nothing thrown";
  try {
    MainForm->EntryList->Checked(-1);
  } catch (const EListError& error) {
    message = error.what();
  }
  EXPECT_EQ(message, "List index out of bounds (-1)");
}

// The press is recorded for the middle button too, and with no palette open, in the image's own
// coordinates.
TEST_F(PaletteView, EveryPressOnTheImageRecordsItsPosition) {
  QTest::mousePress(MainForm->SwatchGrid->WidgetForTesting(), Qt::MiddleButton, {}, QPoint(40, 21));
  EXPECT_EQ(MainForm->LastPressX, 40);
  EXPECT_EQ(MainForm->LastPressY, 21);
  QTest::mouseRelease(MainForm->SwatchGrid->WidgetForTesting(), Qt::MiddleButton, {},
                      QPoint(40, 21));
}

TEST_F(FileCommands, AnErrorLeavingAnyHandlerIsShownAndTheProgramGoesOn) {
  // With no file open the button is disabled, and a disabled widget would ignore the click.
  MainForm->SelectAllButton->SetEnabled(true);
  // The handler runs inside Qt's event delivery, which exceptions must not pass through, so the
  // error has to be caught on the way and turned into a box.
  MainForm->SelectAllButton->OnClick = [] { throw std::runtime_error("Something broke."); };
  QTest::mouseClick(MainForm->SelectAllButton->WidgetForTesting(), Qt::LeftButton);
  ASSERT_EQ(TModalSeam::Boxes().size(), 1u);
  EXPECT_EQ(TModalSeam::Boxes()[0].Kind, TModalKind::Error);
  EXPECT_EQ(TModalSeam::Boxes()[0].Text, "Something broke.");
}

// The list lies within the client area, its six columns within its viewport, and its widest
// line reads whole in a column. (256 lines in columns of 29 still scroll across.)
TEST_F(FileCommands, TheListFitsTheClientAreaAndEveryColumnReadsWhole) {
  OpenSample();
  MainForm->Show();
  auto* view = static_cast<QListView*>(MainForm->EntryList->WidgetForTesting());
  // The sizes below are read once the window is on screen, when the list has its final layout.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
  const QRect list = view->geometry();
  EXPECT_EQ(list.left(), 5);
  EXPECT_EQ(list.top(), 144);
  // QRect's right() and bottom() are the last pixel inside, left + width - 1 and top + height - 1,
  // so 1 is added to compare them with a width and a height.
  EXPECT_LE(list.right() + 1, MainForm->ClientWidth());
  EXPECT_LE(list.bottom() + 1, MainForm->ClientHeight());
  EXPECT_LE(6 * view->gridSize().width(), view->viewport()->width());
  // The widest line has three digits in every number. Its width is the text in the list's own
  // font, the check box, and a margin on both sides, all asked of the current style, so the test
  // holds under other fonts and themes.
  const int widest =
      view->fontMetrics().horizontalAdvance(QString::fromUtf8("\u2116255; 255 255 255")) +
      view->style()->pixelMetric(QStyle::PM_IndicatorWidth) +
      2 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin);
  EXPECT_LE(widest, view->gridSize().width());
}

}  // namespace
