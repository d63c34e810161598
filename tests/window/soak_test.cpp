// A seeded random soak of the real main window: thousands of user actions (ticks, clicks
// and double clicks anywhere on the image, every enabled button and menu command, channel
// steps with typed numbers and junk, opens of good and bad files, saves) with every dialog
// answered at random. After each action it checks what must always hold. A failure names
// the seed and the action, so TINVAR_SOAK_SEED replays it.
#include <sys/stat.h>
#include <QCoreApplication>
#include <QTest>
#include <QToolButton>

#include <chrono>
#include <optional>
#include <random>
#include <regex>

#include "about_window.h"
#include "framework/clipboard.h"
#include "window_fixture.h"

namespace {

// Opens is the outcome OpenAction holds the program to: no value means the open must end in an
// error box. It is not fixed for good, because SaveAction works it out again when a save lands on
// a pool file.
struct TPoolFile {
  std::string Path;
  std::optional<TPalette> Opens;  // the palette it opens as, when it opens
};

// What a file opens as, worked out apart from the reader: pairs up to 256, the rest black,
// and nothing when a file under 512 bytes ends in half a pair.
std::optional<TPalette> ExpectedPalette(const std::vector<std::uint8_t>& bytes) {
  // The odd length counts only under 512 bytes: 333 bytes open as nothing, while 777, just as odd,
  // open, since the pairs used all lie in the first 512.
  if (bytes.size() < 512 && bytes.size() % 2 == 1) return std::nullopt;
  TPalette palette{};
  // The bound asks for both bytes of a pair. With 100 bytes the last j is 49 (2 * 49 + 1 = 99), so
  // entries 50 to 255 keep the zero they began with; an empty file gives 256 such entries.
  for (std::size_t j = 0; j < 256 && 2 * j + 1 < bytes.size(); ++j) {
    // The high byte comes first: 0x12 followed by 0x34 makes the word 0x1234.
    palette[j] = FieldsToColor(
        DecodeEntry(static_cast<std::uint16_t>(bytes[2 * j] * 256 + bytes[2 * j + 1])));
  }
  return palette;
}

// The whole text has to match the pattern for the box's kind, so a known sentence with anything
// added before or after it fails. A kind that is neither Error nor Question is held to the message
// pattern.
bool IsProgramMessage(const TShownBox& box) {
  static const std::regex error(
      "File not found\\.|Invalid filename\\.|Too many open files\\.|File access denied\\.|"
      "Read beyond end of file\\.|Disk full\\.|I/O error [0-9]+\\.|'.*' is not a valid integer "
      "value\\.|'.*' is not a colour: .*\\.|The text holds no colour: .*\\.");
  static const std::regex message(
      "#[0-9]+,HEX value in file: [0-9A-F]{4}|"
      "The file held [0-9]+ bytes, fewer than 512: the remaining entries are black\\.|"
      "The file held [0-9]+ bytes: only the first 512 were read\\.|"
      "[0-9]+ of the [0-9]+ colours were pasted; the rest did not fit and were left out\\.");
  static const std::regex question(
      "Save the changes to .*\\?|.* already exists\\.\nDo you want to replace it\\?");
  return std::regex_match(box.Text, box.Kind == TModalKind::Error      ? error
                                    : box.Kind == TModalKind::Question ? question
                                                                       : message);
}

// Each action method queues the answers to its dialogs before the click that opens them, then
// drives the window and sets Shown to the palette the screen should now hold. CheckAfterAction
// compares the window with that record, so an action that redraws without setting Shown makes the
// check fail even when the window is right.
class Soak : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    const auto seedText = std::getenv("TINVAR_SOAK_SEED");
    const auto countText = std::getenv("TINVAR_SOAK_ACTIONS");
    Seed = seedText != nullptr ? std::stoul(seedText) : 20261214u;
    ActionCount = countText != nullptr ? std::stoi(countText) : 10000;
    Random.seed(Seed);
    MakePool();
  }

  void MakePool() {
    // The file and its expected palette come from the same bytes, so the two cannot drift apart.
    auto add = [this](const std::string& name, const std::vector<std::uint8_t>& bytes) {
      Pool.push_back({Folder.Write(name, bytes), ExpectedPalette(bytes)});
    };
    add("sample.col", SampleBytes());
    add("counting.pl", CountingBytes(512, 99));
    add("odd.col", CountingBytes(333));
    add("short.col", CountingBytes(100));
    add("empty.col", {});
    add("long.col", CountingBytes(777));
    // From here on come paths that must fail to open: a missing file, a folder and a pipe.
    Pool.push_back({Folder / "missing.col", std::nullopt});
    std::filesystem::create_directory(Folder / "folder.col");
    Pool.push_back({Folder / "folder.col", std::nullopt});
    ::mkfifo((Folder / "pipe.col").c_str(), 0600);
    // A plain open of a pipe for reading waits for a writer, and none ever comes. The program has
    // to refuse it without waiting: the soak's deadline is looked at only between actions and
    // could not end such a wait.
    Pool.push_back({Folder / "pipe.col", std::nullopt});
    // A mix of new names, a file that is also in the pool, a folder, and a path whose parent
    // folder does not exist.
    SaveTargets = {Folder / "out1.col", Folder / "out2.pl", Folder / "sample.col",
                   Folder / "folder.col", Folder / "nowhere/out.col"};
  }

  // Gives 0 to count - 1, so count must be at least 1; callers with a list that may be empty test
  // that first. The standard leaves the distribution's method to the library, so a seed may give
  // other actions with another standard library.
  int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(Random); }
  bool Coin() { return Pick(2) == 0; }
  // x runs from -8 to 521 and y from -8 to 137, so some clicks fall left of or above the image.
  // The braces fix the order of the two draws, x first, which a replay depends on.
  QPoint AnyImagePosition() { return {Pick(530) - 8, Pick(146) - 8}; }
  TColor AnyColour() { return static_cast<TColor>(Random() & 0xFFFFFF); }

  // Returns whether the dialog will be confirmed.
  bool MaybeAnswerColour() {
    if (Coin()) {
      TModalSeam::AnswerColor(AnyColour());
      return true;
    }
    TModalSeam::AnswerCancel(TModalKind::ColorDialog);
    return false;
  }

  std::string AnyPercentText() {
    // One text in five is junk, the last of it a number too large for a 32-bit int; the others are
    // whole numbers from -150 to 150.
    static const char* junk[] = {"abc", "", "1.5", "+-3", "--1", "12a", " ", "99999999999"};
    if (Pick(5) == 0) return junk[Pick(std::size(junk))];
    return std::to_string(Pick(301) - 150);
  }

  void ImageAction() {
    TImage* image = MainForm->SwatchGrid;
    const QPoint at = AnyImagePosition();
    switch (Pick(4)) {
      case 0:
        QTest::mouseClick(image->WidgetForTesting(), Qt::LeftButton, {}, at);
        break;
      case 1:
        MaybeAnswerColour();
        // A double click on an entry redraws the working palette, confirmed or not.
        if (Doc().PaletteShown() && IsEntry(CellIndex(at.x(), at.y()))) Shown = TShown::Working;
        // The double click is sent with the press and release that come before it and the release
        // that ends it, so the image sees the whole run of events.
        QTest::mousePress(image->WidgetForTesting(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(image->WidgetForTesting(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(image->WidgetForTesting(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(image->WidgetForTesting(), Qt::LeftButton, {}, at);
        break;
      case 2:
        QTest::mouseClick(image->WidgetForTesting(), Qt::RightButton, {}, at);
        break;
      default:
        QTest::mouseClick(image->WidgetForTesting(), Qt::MiddleButton, {}, at);
        break;
    }
  }

  void ChannelStep() {
    TLabeledEdit* boxes[] = {MainForm->RedPercentEdit, MainForm->GreenPercentEdit,
                             MainForm->BluePercentEdit};
    TUpDown* arrows[] = {MainForm->RedUpDown, MainForm->GreenUpDown, MainForm->BlueUpDown};
    const int k = Pick(3);
    ++Tally.ChannelSteps;
    if (Coin()) boxes[k]->SetText(AnyPercentText());
    // Counted after the text is typed and before the step, so that only the step's own boxes
    // decide whether it failed.
    const std::size_t boxesBefore = TModalSeam::Boxes().size();
    if (Coin()) {
      QTest::keyClick(boxes[k]->WidgetForTesting(), Coin() ? Qt::Key_Up : Qt::Key_Down);
    } else {
      QTest::mouseClick(
          arrows[k]->WidgetForTesting()->findChild<QToolButton*>(Coin() ? "Up" : "Down"),
          Qt::LeftButton);
    }
    // A step that ends in an error draws no preview, so the screen must still show what it showed
    // before.
    if (!HasErrorSince(boxesBefore)) Shown = TShown::Preview;
  }

  void OpenAction() {
    const TPoolFile& file = Pool[Pick(static_cast<int>(Pool.size()))];
    // Unsaved edits are asked about first; the soak lets them go.
    if (Doc().Modified()) TModalSeam::AnswerQuestion(TSaveChangesAnswer::Discard);
    if (Pick(5) == 0) {
      // A cancelled open leaves Shown alone: the palette on screen must stay as it was, and
      // CheckAfterAction tests that.
      TModalSeam::AnswerCancel(TModalKind::OpenDialog);
      MainForm->OpenItem->Click();
      return;
    }
    const std::size_t boxes = TModalSeam::Boxes().size();
    TModalSeam::AnswerOpen(file.Path);
    MainForm->OpenItem->Click();
    const bool failed = HasErrorSince(boxes);
    // The conditional yields the counter itself, not a copy, so the increment lands on the one
    // chosen.
    ++(failed ? Tally.FailedOpens : Tally.Opens);
    // Checked both ways: a bad file that opens is as much a failure as a good one that does not.
    ASSERT_EQ(failed, !file.Opens.has_value()) << file.Path;
    if (!failed) {
      Shown = TShown::Working;
      ASSERT_EQ(Doc().Loaded(), *file.Opens) << file.Path;
      ASSERT_EQ(Doc().Working(), Doc().Loaded());
    }
  }

  void SaveAction() {
    if (Pick(5) == 0) {
      TModalSeam::AnswerCancel(TModalKind::SaveDialog);
      MainForm->SaveItem->Click();
      return;
    }
    const std::string target = SaveTargets[Pick(static_cast<int>(SaveTargets.size()))];
    std::error_code ignored;
    // The overload with an error code is used because the one without throws on some failures;
    // here a path that cannot be examined just counts as no regular file.
    const bool existed = std::filesystem::is_regular_file(target, ignored);
    const auto before = existed ? ReadBytes(target) : std::vector<std::uint8_t>{};
    const std::size_t boxes = TModalSeam::Boxes().size();
    TModalSeam::AnswerSave(target);
    // Another file than the palette's own is replaced only when the user says so.
    if (existed && !std::filesystem::is_directory(target, ignored) &&
        !std::filesystem::equivalent(target, Doc().Path(), ignored)) {
      // The answer is always yes, because the checks after a save without an error expect the new
      // bytes in the target.
      TModalSeam::AnswerReplace(true);
    }
    // A save of no edit to the file read writes nothing: the file keeps its own bytes.
    const bool unchanged =
        !Doc().Modified() && std::filesystem::equivalent(target, Doc().WordsFile(), ignored);
    // The old bytes, existed and unchanged are all taken before this click, since the save can
    // alter the file and the document they are read from.
    MainForm->SaveItem->Click();
    const bool failed = HasErrorSince(boxes);
    ++(failed ? Tally.FailedSaves : Tally.Saves);
    if (failed) {
      // A failed save may neither create the target nor remove it: nowhere/out.col must still be
      // absent afterwards.
      ASSERT_EQ(std::filesystem::is_regular_file(target, ignored), existed);
      if (existed) {
        ASSERT_EQ(ReadBytes(target), before) << "a failed save changed " << target;
      }
    } else {
      const auto encoded = EncodePalette(Doc().Working());
      const std::vector<std::uint8_t> saved =
          unchanged ? before : std::vector<std::uint8_t>(encoded.begin(), encoded.end());
      ASSERT_EQ(ReadBytes(target), saved);
      // A save over sample.col changes what that file opens as. Without this update a later
      // OpenAction would compare it with the palette of the old bytes.
      for (TPoolFile& file : Pool) {
        if (file.Path == target) file.Opens = ExpectedPalette(saved);
      }
    }
    // Looked at after failed saves as well as good ones.
    for (const std::string& name : Folder.Names()) {
      ASSERT_EQ(name.find(".tinvar-"), std::string::npos) << "temporary file left: " << name;
    }
  }

  void AboutAction() {
    // With no window the first test decides alone and draws no number. With one open, a quarter of
    // the calls ask for another, and the rest split evenly between a clock tick and a close.
    if (MainForm->LatestAbout.IsNull() || Pick(4) == 0) {
      MainForm->VersionItem->Click();
    } else if (Coin()) {
      MainForm->LatestAbout->ClockTick();
    } else {
      MainForm->LatestAbout->Close();
    }
    // Qt keeps deferred deletes until an event loop gets control back, so they are delivered here
    // by hand; otherwise a closed window could still be found through LatestAbout by the next
    // action.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // A command of the Edit menu added to the first ones, when the menu offers it.
  void EditAction() {
    TMenuItem* redrawing[] = {MainForm->UndoItem,
                              MainForm->RedoItem,
                              MainForm->SnapItem,
                              MainForm->GradientRgbItem,
                              MainForm->GradientPerceptualItem,
                              MainForm->SortByLightnessItem,
                              MainForm->SortByHueItem,
                              MainForm->ReverseItem,
                              MainForm->SwapItem};
    TMenuItem* others[] = {MainForm->SelectDuplicatesItem, MainForm->CopyItem, MainForm->PasteItem};
    // One draw covers both lists, nine commands and then three: a pick of 10 is past the first
    // list and becomes others[10 - 9], CopyItem.
    const int pick = Pick(static_cast<int>(std::size(redrawing) + std::size(others)));
    if (pick < static_cast<int>(std::size(redrawing))) {
      if (!redrawing[pick]->Enabled()) return;
      redrawing[pick]->Click();
      Shown = TShown::Working;
      return;
    }
    TMenuItem* item = others[pick - std::size(redrawing)];
    if (!item->Enabled()) return;
    if (item == MainForm->PasteItem) {
      static const char* texts[] = {"#123456 #abc", "ffffff,000000\n808080", "", "nope", "#12"};
      // Set right before the click, so that a paste meets good colours, an empty text or junk, and
      // not whatever CopyItem left there.
      SetClipboardText(texts[Pick(static_cast<int>(std::size(texts)))]);
    }
    const std::size_t boxes = TModalSeam::Boxes().size();
    item->Click();
    // Selecting duplicates and copying leave the palette on screen as it is; a paste redraws it
    // only when it ends without an error.
    if (item == MainForm->PasteItem && !HasErrorSince(boxes)) Shown = TShown::Working;
  }

  // A key on the swatch grid, Enter (an edit) among them.
  void KeyAction() {
    static const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,    Qt::Key_Down,
                                   Qt::Key_Home, Qt::Key_End,   Qt::Key_Space, Qt::Key_Return,
                                   Qt::Key_Menu, Qt::Key_F10,   Qt::Key_A};
    const Qt::Key key = keys[Pick(static_cast<int>(std::size(keys)))];
    // Return edits the entry through the colour dialog, so an answer is queued first. Confirmed or
    // cancelled, the working palette is redrawn, which is why the result is not used.
    if (key == Qt::Key_Return && Doc().PaletteShown()) {
      MaybeAnswerColour();
      Shown = TShown::Working;
    }
    QTest::keyClick(MainForm->SwatchGrid->WidgetForTesting(), key,
                    Coin() ? Qt::ShiftModifier : Qt::NoModifier);
  }

  // How the palette is seen: banks, colour 0 reserved, levels. None changes a colour or a
  // file byte.
  void ViewAction() {
    // Shown stays as it is; CheckWhatIsShown reads the levels from the document, so a change of
    // levels is checked on the very next look.
    switch (Pick(3)) {
      case 0:
        MainForm->BankItems[static_cast<std::size_t>(Pick(4))]->Click();
        break;
      case 1:
        MainForm->ReserveZeroItem->Click();
        break;
      default:
        MainForm->LevelsItems[static_cast<std::size_t>(Pick(3))]->Click();
        break;
    }
  }

  void OneAction() {
    TCheckListBox* list = MainForm->EntryList;
    // Actions with two case labels come up twice as often, 2 in 18. A new case needs a larger
    // count here, and that changes what every seed replays. An action whose control is disabled
    // does nothing but is still counted and checked.
    switch (Pick(18)) {
      case 0:
      case 1:
        if (list->Count() > 0) {
          list->SetItemIndex(Pick(list->Count()));
          QTest::keyClick(list->WidgetForTesting(), Qt::Key_Space);
        }
        break;
      case 2:
      case 3:
        ImageAction();
        break;
      case 4:
        if (MainForm->SelectAllButton->Enabled()) MainForm->SelectAllButton->Click();
        break;
      case 5:
        if (MainForm->OneColorButton->Enabled()) {
          // Here, unlike the double click on an entry, a cancelled dialog redraws nothing, so
          // Shown changes only when a colour was confirmed.
          if (MaybeAnswerColour()) Shown = TShown::Working;
          MainForm->OneColorButton->Click();
        }
        break;
      case 6:
        // Opening the panel shows what was shown; closing it shows the working colours,
        // and the panel is only ever closed with the working colours shown.
        if (MainForm->ChannelButton->Enabled()) {
          MainForm->ChannelButton->Click();
          Shown = TShown::Working;
        }
        break;
      case 7:
        if (MainForm->ApplyButton->Visible() && MainForm->ApplyButton->Enabled()) {
          MainForm->ApplyButton->Click();
          Shown = TShown::Working;
        }
        // Asked after Apply has run, so Cancel is clicked only if the panel is still open by then.
        if (MainForm->ChannelPanel->Visible() && Coin()) {
          MainForm->ChannelCancelButton->Click();
          Shown = TShown::Working;
        }
        break;
      case 8:
      case 9:
        if (MainForm->ChannelPanel->Visible()) ChannelStep();
        break;
      case 10:
        OpenAction();
        break;
      case 11:
        if (MainForm->SaveItem->Enabled()) SaveAction();
        break;
      case 12:
        if (MainForm->CancelAllItem->Enabled()) {
          MainForm->CancelAllItem->Click();
          Shown = TShown::Working;
        }
        if (MainForm->FilePathItem->Enabled() && Coin()) MainForm->FilePathItem->Click();
        break;
      case 13:
        EditAction();
        break;
      case 14:
      case 15:
        KeyAction();
        break;
      case 16:
        ViewAction();
        break;
      default:
        AboutAction();
        break;
    }
  }

  // boxes is the count taken before the step in question. It works as an index because the list is
  // only reset between actions, in the test's own loop.
  bool HasErrorSince(std::size_t boxes) const {
    for (std::size_t i = boxes; i < TModalSeam::Boxes().size(); ++i) {
      if (TModalSeam::Boxes()[i].Kind == TModalKind::Error) return true;
    }
    return false;
  }

  void CheckAfterAction(std::size_t boxesBefore) {
    for (std::size_t i = boxesBefore; i < TModalSeam::Boxes().size(); ++i) {
      ASSERT_TRUE(IsProgramMessage(TModalSeam::Boxes()[i]))
          << "box: " << TModalSeam::Boxes()[i].Text;
    }
    // The streamed text is evaluated only when the assertion fails, so front() is never called on
    // an empty list.
    ASSERT_TRUE(TModalSeam::Unexpected().empty()) << TModalSeam::Unexpected().front();
    ASSERT_EQ(MainForm->EntryList->Count(), Doc().PaletteShown() ? 256 : 0);
    ASSERT_EQ(MainForm->ApplyButton->Visible() && MainForm->ApplyButton->Enabled() &&
                  !MainForm->ChannelPanel->Visible(),
              false)
        << "Apply is live only while the panel is open";
    ASSERT_FALSE(MainForm->ChannelPanel->Visible() &&
                 (MainForm->UndoItem->Enabled() || MainForm->RedoItem->Enabled()))
        << "a preview is not a step: no undo while the panel is open";
    if (Doc().PaletteShown()) CheckWhatIsShown();
  }

  // Every swatch (the pixel at its centre) shows the palette on screen, every list line
  // reads that colour, and every tick has its border and no other swatch has one.
  void CheckWhatIsShown() {
    constexpr TColor HighlightPen = 0x0022AABB;
    TCheckListBox* list = MainForm->EntryList;
    // The expected colours come from the document and Shown, never from the screen, and the levels
    // are applied to them before comparing.
    const TPalette& expected = Shown == TShown::Working ? Doc().Working() : Doc().Preview();
    TPalette swatches{};
    TPalette seen{};
    for (int i = 0; i < PaletteSize; ++i) {
      const TRect cell = CellRect(i);
      swatches[i] = Pixel(cell.Left + CellSize / 2, cell.Top + CellSize / 2);
      seen[i] = LevelledColor(expected[i], Doc().Encoding(), Doc().Levels());
      ASSERT_EQ(list->Item(i), ListLine(i, seen[i])) << "entry " << i << ": as its swatch shows it";
      // The bottom right corner: banks' bounds run along the top and the left.
      const TColor corner = Pixel(cell.Right - 1, cell.Bottom - 1);
      if (list->Checked(i)) {
        ASSERT_EQ(corner, HighlightPen) << "ticked entry " << i << " has no border";
      } else if (swatches[i] != HighlightPen) {
        ASSERT_EQ(corner, swatches[i]) << "unticked entry " << i << " has a border";
      }
    }
    // The swatches are compared as a whole once the loop is over, so a wrong list line or border
    // is reported before a wrong swatch colour.
    ASSERT_EQ(swatches, seen) << (Shown == TShown::Working ? "working" : "preview")
                              << " colours expected on screen, at the levels chosen";
  }

  // Which palette the last redraw showed.
  enum class TShown { Working, Preview };
  // Kept by the actions, not asked of the window. It means something only while a palette is
  // shown, as CheckAfterAction makes sure before using it.
  TShown Shown = TShown::Working;

  struct {
    int Opens = 0, FailedOpens = 0, Saves = 0, FailedSaves = 0, ChannelSteps = 0;
  } Tally;
  unsigned Seed = 0;
  int ActionCount = 0;
  // The one source of chance for every action. Many draws depend on the window's state, so an
  // added draw or a changed condition shifts all that follows for the same seed.
  std::mt19937 Random;
  // Filled once in SetUp and never resized afterwards, so the reference OpenAction holds to an
  // element stays valid.
  std::vector<TPoolFile> Pool;
  std::vector<std::string> SaveTargets;
};

TEST_F(Soak, ThousandsOfRandomActionsKeepEveryInvariant) {
  // Running out of time is no failure: the loop just stops, and the closing line prints how many
  // actions were done.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(20);
  int done = 0;
  for (; done < ActionCount && std::chrono::steady_clock::now() < deadline; ++done) {
    SCOPED_TRACE("seed " + std::to_string(Seed) + ", action " + std::to_string(done));
    const std::size_t boxes = TModalSeam::Boxes().size();
    OneAction();
    // Drops what the action queued but did not use, such as a colour for a click that opened no
    // dialog, so that it cannot answer a dialog of the next action.
    TModalSeam::DiscardAnswers();
    // A failed ASSERT leaves only the method it stands in, so the loop has to ask. It breaks
    // instead of returning, so that the windows are still closed and the tally printed.
    if (HasFatalFailure()) break;
    CheckAfterAction(boxes);
    if (HasFatalFailure()) break;
    // Done only after the check, since the box count taken before the action is an index into this
    // list; the next pass takes a fresh one.
    if (TModalSeam::Boxes().size() > 1000) TModalSeam::Reset();
  }
  while (!MainForm->LatestAbout.IsNull()) {
    MainForm->LatestAbout->Close();
    // Needed inside the loop: until the deferred delete is delivered LatestAbout may still point
    // to the closed window, and the loop would not end.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  std::printf(
      "soak: seed %u, %d actions: %d opens (%d failed), %d saves (%d failed), %d channel steps\n",
      Seed, done, Tally.Opens + Tally.FailedOpens, Tally.FailedOpens,
      Tally.Saves + Tally.FailedSaves, Tally.FailedSaves, Tally.ChannelSteps);
}

}  // namespace
