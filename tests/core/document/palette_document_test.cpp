// The palette document's commands as tables: what each does to the working palette, which
// undo step it records, and which commands the window then offers; the undo history; and
// the entry encodings. The document runs here with no window: a recording observer stands
// where the window would.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "core/document/palette_document.h"
#include "core/entry_encoding.h"
#include "core/machine_view.h"
#include "core/palette_file.h"
#include "temp_folder.h"

namespace {

// Drives a palette document through its commands and compares the working palette, the undo
// caption, the offered commands and the observer's events with tables of expected results. The
// fixture writes a palette of greys to a temporary folder and opens it, so the tests start from a
// known file with no events recorded. Some tables give each case a fresh document or reset the
// view first; others walk one document from state to state, so their rows must stay in order. The
// later tests cover reading files under different encodings and machines, and what a change of
// view redraws.
const TColor Red = JoinColor({255, 0, 0});
// Blue 50 has no exact five-bit value, so this colour changes when it is snapped to the file's
// colours, while 200 and 100 stay.
const TColor Brick = JoinColor({200, 100, 50});

// Entry i holds grey i, as the file keeps it.
TPalette Greys() {
  TPalette palette{};
  for (int i = 0; i < PaletteSize; ++i) {
    // Encoded here so that a palette written to a file and read back equals Greys() exactly. Grey
    // 7, for example, is (0, 4, 0): red and blue keep five bits, green six.
    palette[i] = EncodedColor(JoinColor({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i),
                                         static_cast<std::uint8_t>(i)}),
                              OwnEncoding);
  }
  return palette;
}

// Counts what the document tells, in order.
class TRecorder : public TDocumentObserver {
 public:
  std::vector<std::string> Events;
  void PaletteDrawn(const TEntrySet& changed) override {
    Events.push_back("drawn " + std::to_string(changed.count()));
  }
  void TicksChanged() override { Events.push_back("ticks"); }
  void Highlighted() override { Events.push_back("highlight"); }
  // This and FocusChanged record nothing, so the expected event lists need not mention them.
  void CommandsChanged() override {}
  void NameChanged() override { Events.push_back("name"); }
  void FocusChanged() override {}
  void ComparisonChanged() override { Events.push_back("comparison"); }
  void PictureChanged() override { Events.push_back("picture"); }
};

class Document : public testing::Test {
 protected:
  void SetUp() override {
    const auto bytes = EncodePalette(Greys());
    Path = Folder.Write("greys.col", std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    Doc.SetObserver(&Recorder);
    EXPECT_EQ(Doc.OpenOwn(Path), "");
    // Opening may already have told the observer something; clearing leaves each test only the
    // events it causes itself.
    Recorder.Events.clear();
  }
  // Replaces the whole set of ticks: an entry not listed ends up unticked, even if an earlier call
  // ticked it.
  void Tick(std::initializer_list<int> entries) {
    TTicks ticks{};
    for (const int i : entries) ticks[i] = true;
    Doc.SetTicks(ticks);
  }

  TTempFolder Folder;
  std::string Path;
  // Declared before Doc, so it is destroyed after it: the observer pointer Doc was given stays
  // valid for as long as Doc lives.
  TRecorder Recorder;
  TPaletteDocument Doc;
};

struct TCommandCase {
  const char* Name;
  std::vector<int> Ticks;
  std::function<void(TPaletteDocument&)> Command;
  // The working palette expected, from the greys.
  std::function<void(TPalette&)> Expected;
  const char* UndoCaption;  // "Undo" when no step was recorded
};

TEST_F(Document, EachCommandChangesTheWorkingPaletteAsOneStepOfUndo) {
  const TPalette greys = Greys();
  // The palette compared with: the greys, but entries 2, 5 and 9 red as the file holds it.
  const TColor red = EncodedColor(Red, OwnEncoding);
  TPalette other = greys;
  // Red in its file form, (248, 0, 0), because the other palette is read from a file; taking from
  // it gives this colour and not (255, 0, 0).
  other[2] = other[5] = other[9] = red;
  const auto otherBytes = EncodePalette(other);
  const std::string otherPath =
      Folder.Write("other.col", std::vector<std::uint8_t>(otherBytes.begin(), otherBytes.end()));
  const std::vector<TCommandCase> cases = {
      {"one colour on the ticked",
       {1, 2},
       [](auto& d) { d.OneColor(Red); },
       [](auto& p) { p[1] = p[2] = Red; },
       "Undo One color"},
      {"edit confirmed",
       {},
       [](auto& d) { d.EditEntry(3, Brick); },
       [](auto& p) { p[3] = Brick; },
       "Undo Edit #3"},
      {"edit cancelled", {}, [](auto& d) { d.EditEntry(3, std::nullopt); }, [](auto&) {}, "Undo"},
      {"the same colour again is no step",
       {},
       [&](auto& d) { d.EditEntry(3, greys[3]); },
       [](auto&) {},
       "Undo"},
      {"reverse",
       {8, 16, 24},
       [](auto& d) { d.Operate(TOperation::Reverse); },
       [&](auto& p) { std::swap(p[8], p[24]); },
       "Undo Reverse"},
      {"swap needs exactly two",
       {0, 1, 2},
       [](auto& d) { d.Operate(TOperation::Swap); },
       [](auto&) {},
       "Undo"},
      {"gradient needs three",
       {0, 9},
       [](auto& d) { d.Operate(TOperation::GradientRgb); },
       [](auto&) {},
       "Undo"},
      {"paste into the ticked",
       {4, 5},
       [](auto& d) { EXPECT_EQ(d.Paste("#FF0000 #ff0000"), ""); },
       [](auto& p) { p[4] = p[5] = Red; },
       "Undo Paste"},
      {"paste more than fits",
       {4},
       [](auto& d) {
         // The note is checked inside the command, since the loop below looks only at the palette
         // and the undo caption. One ticked entry takes the first colour; the second has nowhere
         // to go.
         EXPECT_EQ(d.Paste("#FF0000 #00FF00"),
                   "1 of the 2 colours were pasted; the rest did not fit and were left out.");
       },
       [](auto& p) { p[4] = Red; },
       "Undo Paste"},
      {"drop on an entry",
       {},
       [](auto& d) { d.DropColor(7, Red); },
       [](auto& p) { p[7] = Red; },
       "Undo Drop on #7"},
      {"snap keeps what the file holds",
       {},
       [](auto& d) {
         d.DropColor(8, Brick);
         d.Snap();
       },
       [](auto& p) {
         // Blue 50 is five-bit 6, which reads back as 48; 200 and 100 are multiples of 8 and 4 and
         // stay. Until the snap the working palette holds the exact 50, which is what undo brings
         // back.
         p[8] = JoinColor({200, 100, 48});
       },
       "Undo Snap to file colours"},
      {"cancel all",
       {},
       [](auto& d) {
         // Cancel all is a step of its own and does not wipe the history: undoing it brings the
         // red of entry 7 back, which the loop relies on when it expects undo to change the
         // palette.
         d.DropColor(7, Red);
         d.CancelAll();
       },
       [](auto&) {},
       "Undo Cancel all"},
      {"channel step applied",
       {8, 16},
       [](auto& d) {
         d.ToggleChannelPanel();
         // The amount is a percentage added to the channel: +100 doubles red, taking 8 to 16 and
         // 16 to 32, with green and blue untouched.
         d.PreviewChannel(TChannel::Red, 100);
         d.ApplyChannels();
       },
       [](auto& p) {
         p[8] = JoinColor({16, 8, 8});
         p[16] = JoinColor({32, 16, 16});
       },
       "Undo Change RGB channels"},
      {"channel step cancelled",
       {1, 2},
       [](auto& d) {
         d.ToggleChannelPanel();
         d.PreviewChannel(TChannel::Red, 100);
         d.CancelChannels();
       },
       [](auto&) {},
       "Undo"},
      {"no operation on a preview",
       {1, 2, 3},
       [](auto& d) {
         d.ToggleChannelPanel();
         d.Operate(TOperation::Reverse);
         // With the panel open a paste is ignored without a message; had it gone through, red
         // would show up in the ticked entries.
         EXPECT_EQ(d.Paste("#FF0000"), "");
         d.Undo();
         d.CancelChannels();
       },
       [](auto&) {},
       "Undo"},
      {"take from the other on the ticked",
       {2, 9, 10},
       [&](auto& d) {
         // Only entries both ticked and different change: 2 and 9 turn red, 10 is ticked but the
         // same in both palettes, and 5 differs but is not ticked.
         EXPECT_EQ(d.CompareWith(otherPath), "");
         d.TakeFromOther();
       },
       [&](auto& p) { p[2] = p[9] = red; },
       "Undo Take from the other"},
      {"take from the other with none ticked",
       {},
       [&](auto& d) {
         d.CompareWith(otherPath);
         // No ticks means nothing is taken, not everything, and no undo step is recorded.
         d.TakeFromOther();
       },
       [](auto&) {},
       "Undo"},
      {"select differences, then take them",
       {},
       [&](auto& d) {
         d.CompareWith(otherPath);
         d.SelectDifferences();
         EXPECT_EQ(d.TickedCount(), 3);
         EXPECT_TRUE(d.Ticks()[2] && d.Ticks()[5] && d.Ticks()[9]);
         d.TakeFromOther();
       },
       [&](auto& p) { p[2] = p[5] = p[9] = red; },
       "Undo Take from the other"},
      {"select differences beyond a threshold ticks none of these",
       {1},
       [&](auto& d) {
         d.CompareWith(otherPath);
         // The threshold lies beyond the distance of the red entries from their greys, so no entry
         // counts as different. Selecting then replaces the earlier tick on entry 1 with an empty
         // set, and the take that follows has nothing to work on.
         d.SetCompareThreshold(1000);
         d.SelectDifferences();
         EXPECT_EQ(d.TickedCount(), 0);
         d.TakeFromOther();
       },
       [](auto&) {},
       "Undo"},
  };
  for (const TCommandCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new document for each case, so neither ticks, history nor an open channel panel carries
    // over. The caption can then be a bare "Undo" only if the command recorded no step.
    TPaletteDocument doc;
    ASSERT_EQ(doc.OpenOwn(Path), "");
    TTicks ticks{};
    for (const int i : c.Ticks) ticks[i] = true;
    doc.SetTicks(ticks);
    c.Command(doc);
    TPalette expected = greys;
    c.Expected(expected);
    EXPECT_EQ(doc.Working(), expected);
    EXPECT_EQ(doc.Commands().UndoCaption, c.UndoCaption);
    if (std::string(c.UndoCaption) != "Undo") {
      doc.Undo();
      // This needs the step to have changed something, so a case that expects an undo caption must
      // have a result that differs from the palette just before its last step.
      EXPECT_NE(doc.Working(), expected);
      doc.Redo();
      EXPECT_EQ(doc.Working(), expected) << "redo gives the step back";
    }
  }
}

TEST_F(Document, OneRuleDecidesWhichCommandsAreOffered) {
  struct TState {
    const char* Name;
    std::function<void()> Reach;
    bool Gradient, Reorder, Swap, Paste, Undo, GroupButtons;
  };
  // The rows share the fixture's document and each Reach acts on what the row before left behind.
  // The last row, for example, offers Undo because of the colour step made three rows earlier...
  // so rows cannot be reordered or dropped singly.
  const std::vector<TState> states = {
      {"opened", [] {}, false, false, false, true, false, false},
      {"one ticked", [&] { Tick({1}); }, false, false, false, true, false, false},
      {"two ticked",
       [&] {
         // Two ticks are enough to reorder and are the exact number a swap takes, but one short of
         // a gradient.
         Tick({1, 2});
       },
       false, true, true, true, false, true},
      {"three ticked",
       [&] {
         Tick({1, 2, 3});
       },
       true, true, false, true, false, true},
      {"after a step the redraw unticks, the buttons stay", [&] { Doc.OneColor(Red); }, false,
       false, false, true, true, true},
      {"the channel panel open",
       [&] {
         // Three entries are ticked and a step is there to undo, yet the open panel withholds
         // gradient, reorder, paste and undo; the group buttons stay on.
         Tick({1, 2, 3});
         Doc.ToggleChannelPanel();
       },
       false, false, false, false, false, true},
      {"closed again", [&] { Doc.CancelChannels(); }, false, false, false, true, true, true},
  };
  for (const TState& s : states) {
    SCOPED_TRACE(s.Name);
    s.Reach();
    const TCommandStates c = Doc.Commands();
    EXPECT_EQ(c.Gradient, s.Gradient);
    EXPECT_EQ(c.Reorder, s.Reorder);
    EXPECT_EQ(c.Swap, s.Swap);
    EXPECT_EQ(c.Paste, s.Paste);
    EXPECT_EQ(c.Undo, s.Undo);
    EXPECT_EQ(c.OneColor, s.GroupButtons);
    EXPECT_EQ(c.ChannelAdjust, s.GroupButtons);
    EXPECT_TRUE(c.Save);
  }
}

TEST_F(Document, TellsTheWindowOnlyWhatChangedInTheOrderItHappened) {
  Tick({4, 5});
  Doc.OneColor(Red);
  // Ticks set from outside are answered with a highlight alone, without a "ticks" event. Select
  // all below changes the ticks from within the document, so there the observer is told of them as
  // well.
  EXPECT_EQ(Recorder.Events, (std::vector<std::string>{"highlight", "drawn 2"}));
  Recorder.Events.clear();
  Doc.SelectAll();
  EXPECT_EQ(Recorder.Events, (std::vector<std::string>{"ticks", "highlight"}));
  Recorder.Events.clear();
  // A channel step redraws the preview, gives the ticks back and highlights them; the
  // first eight greys have no blue to halve, so their swatches stay as they are.
  Doc.ToggleChannelPanel();
  Doc.PreviewChannel(TChannel::Blue, -50);
  // Greys 0 to 7 have five-bit blue 0, so 256 - 8 = 248 swatches change; grey 8 is the first with
  // blue to lose.
  EXPECT_EQ(Recorder.Events, (std::vector<std::string>{"drawn 248", "ticks", "highlight"}));
  EXPECT_EQ(Doc.TickedCount(), 256);
}

TEST_F(Document, AFailedOpenNamesTheFileAndKeepsThePalette) {
  Doc.DropColor(0, Red);
  EXPECT_THROW(Doc.OpenOwn(Folder / "missing.col"), std::exception);
  EXPECT_EQ(Doc.Path(), Folder / "missing.col");
  EXPECT_EQ(Doc.Caption(), "Tinvar missing.col");
  EXPECT_EQ(Doc.Working()[0], Red);
  EXPECT_TRUE(Doc.History().CanUndo());
  // Once the user has read why, the window names the file it holds again, and saves there.
  Doc.NameHeldFile();
  EXPECT_EQ(Doc.Caption(), "Tinvar greys.col");
  EXPECT_EQ(Doc.Title(), "Tinvar greys.col");
  EXPECT_EQ(Doc.SaveTarget().Path, Path);
  EXPECT_TRUE(Doc.SaveTarget().Own);
}

// A file's words are RGB565 unless the user names others for it; what shows as unmodified
// is what the file holds, so a save of no edit leaves the file's bytes as they are; and a
// change of words converts the colours (one step of undo, the view with it) or reads the
// file again, never keeping the old colours in the new words.
TEST_F(Document, AFileKeepsItsWordsUntilTheUserChangesThem) {
  const TMachineView snes = Doc.View().On(*MachineNamed("snes"));
  const TMachineView plain = Doc.View().On(Machines()[0]);
  // 0x0730 is (48, 228, 128) in RGB565 and (128, 56, 8) in the SNES's words; the high bit of
  // 0x8730 no colour holds, and a short file is no palette's length: neither survives a write.
  std::vector<std::uint8_t> bytes = {0x30, 0x87};
  for (int i = 1; i < 100; ++i) bytes.insert(bytes.end(), {0x30, 0x07});
  const std::string dune = Folder.Write("dune.col", bytes);
  const TColor rgb565 = BytesColor(0x30, 0x07, OwnEncoding);
  const TColor snesWords = BytesColor(0x30, 0x07, snes.Encoding);

  Doc.SetView(snes);
  Doc.OpenOwn(dune);
  EXPECT_EQ(Doc.Working()[1], rgb565) << "read in the program's own words, machine or not";
  EXPECT_EQ(Doc.Encoding(), OwnEncoding);
  EXPECT_FALSE(Doc.Modified());
  Doc.SetView(plain);
  EXPECT_FALSE(Doc.Modified());
  Doc.Save(dune);
  EXPECT_EQ(ReadBytes(dune), bytes) << "no edit, nothing written";

  // Converted: each colour as near as the new words show it, one step that undo takes back
  // with the view.
  Doc.ConvertToView(snes);
  EXPECT_EQ(Doc.Encoding(), snes.Encoding);
  EXPECT_TRUE(Doc.Modified());
  EXPECT_EQ(Doc.Working()[1], snes.FromOutside(plain.Levelled(rgb565)));
  EXPECT_EQ(Doc.Commands().UndoCaption, "Undo Convert to BGR555, low byte first");
  Doc.Undo();
  EXPECT_EQ(Doc.Encoding(), OwnEncoding);
  EXPECT_EQ(Doc.Banks(), plain.Banks);
  EXPECT_EQ(Doc.Working()[1], rgb565);
  EXPECT_FALSE(Doc.Modified());
  Doc.Redo();
  EXPECT_EQ(Doc.Encoding(), snes.Encoding);
  EXPECT_TRUE(Doc.Modified());
  Doc.Undo();

  // Read again: the file's bytes in the new words, unmodified, and saved as they are.
  ASSERT_TRUE(Doc.CanReadAgain());
  Doc.ReadAgainIn(snes);
  EXPECT_EQ(Doc.Encoding(), snes.Encoding);
  EXPECT_EQ(Doc.Working()[1], snesWords);
  EXPECT_FALSE(Doc.Modified());
  EXPECT_FALSE(Doc.History().CanUndo());
  Doc.Save(dune);
  EXPECT_EQ(ReadBytes(dune), bytes);
  // An edit is written in the words the file is in.
  Doc.DropColor(0, Red);
  Doc.Save(dune);
  EXPECT_EQ(ReadBytes(dune)[2], 0x30);
  EXPECT_EQ(ReadBytes(dune)[3], 0x07);
  EXPECT_EQ(ReadBytes(dune).size(), 512u);
}

TEST_F(Document, NewStartsABlackPaletteOfNoFile) {
  const TMachineView snes = Doc.View().On(*MachineNamed("snes"));
  Doc.SetView(snes);
  TPaletteDocument fresh;
  EXPECT_EQ(fresh.Caption(), "Tinvar");
  fresh.SetView(snes);
  fresh.NewPalette();
  EXPECT_TRUE(fresh.PaletteShown());
  EXPECT_EQ(fresh.Working(), TPalette{});
  EXPECT_EQ(fresh.Encoding(), snes.Encoding);
  EXPECT_EQ(fresh.Caption(), "Tinvar untitled");
  EXPECT_EQ(fresh.SaveTarget().Path, "untitled.bin") << "the machine's words are raw entries";
  EXPECT_FALSE(fresh.SaveTarget().Own);
  EXPECT_FALSE(fresh.Modified());
  EXPECT_FALSE(fresh.CanReadAgain());
  // Named for the picture it is to be made from, it is saved first beside it.
  fresh.NewPalette(Folder / "title.png");
  EXPECT_EQ(fresh.Caption(), "Tinvar title.png");
  EXPECT_EQ(fresh.SaveTarget().Path, Folder / "title.bin");
  // With no file, a change of words converts the colours alone.
  fresh.DropColor(3, Red);
  fresh.ConvertToView(Doc.View().On(Machines()[0]));
  EXPECT_EQ(fresh.Encoding(), OwnEncoding);
  fresh.Undo();
  EXPECT_EQ(fresh.Encoding(), OwnEncoding) << "a palette of no file keeps no words";
}

TEST_F(Document, TickingCopyingAndNamingCommands) {
  Doc.SelectAll();
  EXPECT_EQ(Doc.TickedCount(), 256);
  EXPECT_EQ(Doc.Commands().SelectAllCaption, "Deselect all");
  // The same command works as a toggle: once everything is ticked, calling it again clears all the
  // ticks.
  Doc.SelectAll();
  EXPECT_EQ(Doc.TickedCount(), 0);

  Doc.DropColor(20, Doc.Working()[19]);  // 20 now repeats 19's file word
  Doc.SelectDuplicates();
  std::vector<int> ticked;
  for (int i = 0; i < PaletteSize; ++i) {
    if (Doc.Ticks()[i]) ticked.push_back(i);
  }
  // The greys repeat in fours (8-bit to 5-bit), and 20 now repeats 19.
  EXPECT_EQ(ticked.front(), 1);
  // Greys 16 to 19 share the colour (16, 16, 16), while 20 was (16, 20, 16), the first of its own
  // four. The first of a group is not ticked, so 20 is ticked only because of the drop above.
  EXPECT_TRUE(Doc.Ticks()[20]);
  EXPECT_EQ(Doc.CopyColours().size(), ticked.size());
  Doc.SetTicks({});
  // With no ticks left, copying falls back to the focused entry.
  Doc.FocusEntry(9);
  EXPECT_EQ(Doc.CopyColours(), std::vector<TColor>{Doc.Working()[9]}) << "the focused entry";

  EXPECT_EQ(Doc.Caption(), "Tinvar greys.col");
  Doc.ToggleCaptionPath();
  EXPECT_EQ(Doc.Caption(), "Tinvar " + Path);
  EXPECT_EQ(Doc.Title(), "Tinvar greys.col") << "the title names the file alone";
  // The command's caption names what the next toggle will show, so it offers the file name while
  // the full path is on display.
  EXPECT_EQ(Doc.Commands().FilePathCaption, "File name");
}

TEST_F(Document, ImportTakesAnyFormatAndRawEntriesInTheirEncoding) {
  const TEntryEncoding bgr = *EncodingNamed("bgr565be");
  const auto raw = EncodePalette(Greys(), bgr);
  const std::string path =
      Folder.Write("greys.bin", std::vector<std::uint8_t>(raw.begin(), raw.end()));
  EXPECT_EQ(Doc.Import(path, bgr), "");
  // Nothing is lost on the way: both encodings give red and blue five bits and green six, and
  // differ only in field positions and byte order.
  EXPECT_EQ(Doc.Working(), Greys());
  EXPECT_EQ(Doc.Encoding(), bgr);
  EXPECT_FALSE(Doc.History().CanUndo()) << "a new file, a new history";
  EXPECT_FALSE(Doc.Modified());

  const std::string gpl = Folder.Write("two.gpl", {'G', 'I', 'M', 'P', ' ', 'P', 'a', 'l', 'e', 't',
                                                   't', 'e', '\n', '1', ' ', '2', ' ', '3', '\n'});
  EXPECT_EQ(Doc.OpenAny(gpl),
            "two.gpl holds 1 colours, fewer than 256: the remaining entries are black.");
  // The 8-bit colour is kept exactly, although its file word would be 0: 1 and 3 are below a
  // five-bit step of 8, and 2 is below green's step of 4.
  EXPECT_EQ(Doc.Working()[0], JoinColor({1, 2, 3}));
  EXPECT_EQ(Doc.Encoding(), OwnEncoding);
  EXPECT_EQ(Doc.Format(), TFormat::Gpl);
}

// A machine chosen stays through the reads of its words: a raw .bin in them, an 8-bit palette
// at its levels into them; raw entries imported in other words change the encoding, saying
// so, and so does the program's own file, which holds RGB565 unless its words are named.
TEST_F(Document, AMachineChosenStaysThroughOpenAndImport) {
  const TMachine& snes = *MachineNamed("snes");
  const TEntryEncoding bgr555le = snes.Encoding;
  const auto words = [](const TPalette& palette, const TEntryEncoding& encoding) {
    const auto bytes = EncodePalette(palette, encoding);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
  };
  const std::string bin = Folder.Write("title.bin", words(Greys(), bgr555le));
  const std::string gpl =
      Folder.Write("red.gpl", {'G', 'I',  'M', 'P', ' ', 'P', 'a', 'l', 'e', 't', 't',
                               'e', '\n', '2', '5', '5', ' ', '0', ' ', '0', '\n'});
  const std::string other = Folder.Write("other.bin", words(Greys(), *EncodingNamed("bgr555be")));
  struct TCase {
    const char* What;
    std::function<std::string()> Read;
    TEntryEncoding Encoding;
    std::string Note;
  } cases[] = {
      {"a .bin dropped or from Open Recent", [&] { return Doc.OpenAny(bin); }, bgr555le, ""},
      {"a .bin imported through all palettes", [&] { return Doc.Import(bin); }, bgr555le, ""},
      {"an 8-bit palette", [&] { return Doc.Import(gpl); }, bgr555le,
       "red.gpl holds 1 colours, fewer than 256: the remaining entries are black."},
      {"raw entries imported in other words",
       [&] { return Doc.Import(other, *EncodingNamed("bgr555be")); }, *EncodingNamed("bgr555be"),
       "other.bin holds BGR555, high byte first words: the palette is now in them, no longer in "
       "the SNES's BGR555, low byte first."},
      {"this program's own file, in its own words", [&] { return Doc.OpenOwn(Path); }, OwnEncoding,
       "greys.col holds RGB565, low byte first words: the palette is now in them, no longer in "
       "the SNES's BGR555, low byte first."},
      {"this program's own file, in the words named for it",
       [&] { return Doc.OpenOwn(Path, bgr555le); }, bgr555le, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    Doc.SetView(Doc.View().On(snes));
    EXPECT_EQ(c.Read(), c.Note);
    EXPECT_EQ(Doc.Encoding(), c.Encoding);
    EXPECT_EQ(Doc.Commands().View.Matched() != nullptr, c.Encoding == bgr555le);
    if (c.Encoding == bgr555le) {
      EXPECT_EQ(Doc.Banks(), snes.Banks);
    }
  }
  Doc.SetView(Doc.View().On(snes));
  Doc.OpenAny(bin);
  EXPECT_EQ(Doc.Working(), FileColours(Greys(), bgr555le)) << "read in the SNES's words";
  // What a save writes on the SNES, Open reads back the same in the words named for it.
  Doc.Save(Folder / "title.col");
  Doc.OpenOwn(Folder / "title.col", bgr555le);
  EXPECT_EQ(Doc.Working(), FileColours(Greys(), bgr555le));
  EXPECT_EQ(ReadBytes(Folder / "title.col"), words(Greys(), bgr555le));
  Doc.Import(gpl);
  EXPECT_EQ(Doc.Working()[0], JoinColor({248, 0, 0})) << "255 is the top field at full range";
  // Without a machine an 8-bit palette comes in as the program's own, as ever, without a word.
  TMachineView plain = Doc.View().On(Machines()[0]);
  plain.Encoding = *EncodingNamed("bgr444be");
  Doc.SetView(plain);
  Doc.Import(gpl);
  EXPECT_EQ(Doc.Encoding(), OwnEncoding);
  // A .bin that nothing names is refused, saying how to name its words.
  try {
    Doc.OpenAny(bin);
    ADD_FAILURE() << "read";
  } catch (const EFormatError& error) {
    EXPECT_EQ(std::string(error.what()),
              "title.bin: raw 16-bit entries in an encoding the content cannot tell; expected "
              "their encoding, named by the file type chosen in the dialog");
  }
}

// One change of the view, however many of its parts change, redraws once what shows them:
// every swatch for what changes every colour on screen, the preview for what changes the
// colours or tiles it draws in, the comparison for the encoding; nothing for what shows
// nothing (another machine of the same settings).
TEST_F(Document, AChangeOfViewRedrawsOnceWhatShowsIt) {
  TPicture picture;
  picture.Width = picture.Height = 1;
  picture.Pixels = {0x808080};
  Doc.SetPicture(picture, "grey.png");
  const TMachine& gbaBg = *MachineNamed("gba", "bg");
  const TMachine& gbaSprites = *MachineNamed("gba", "sprites");
  TMachineView tritan;
  tritan.Vision = TVision::Tritanopia;
  TMachineView tall;
  tall.Tile = {8, 16};
  TMachineView bgr;
  bgr.Encoding = *EncodingNamed("bgr555le");
  // Starts as a copy of bgr so that the two views differ in a single setting, the one its case is
  // about.
  TMachineView shown = bgr;
  shown.FileColours = true;
  const struct {
    const char* What;
    TMachineView From;
    TMachineView To;
    std::vector<std::string> Events;
  } cases[] = {
      {"nothing", {}, {}, {}},
      {"a colour vision", {}, tritan, {"drawn 256", "picture"}},
      {"the tile size alone", {}, tall, {"picture"}},
      {"the encoding at the program's levels", {}, bgr, {"comparison"}},
      {"the file colours", bgr, shown, {"drawn 128"}},  // greens of 6 bits in 5
      {"a machine: words, banks and levels at once",
       {},
       TMachineView{}.On(gbaBg),
       {"drawn 256", "picture", "comparison"}},
      {"another machine of the same settings",
       TMachineView{}.On(gbaBg),
       TMachineView{}.On(gbaSprites),
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    Doc.SetView(c.From);
    // Reaching the starting view may cause events of its own; they are dropped so that only the
    // change from From to To is counted.
    Recorder.Events.clear();
    Doc.SetView(c.To);
    EXPECT_EQ(Recorder.Events, c.Events);
    EXPECT_EQ(Doc.Commands().View, c.To);
  }
}

TEST_F(Document, TheFocusStaysInTheGrid) {
  // The moves form one chain from entry 0, each starting where the last ended. Down goes from 1 to
  // 33 and Up from 255 to 223, so a row holds 32 entries; a move that would leave the grid keeps
  // the focus where it is.
  const std::vector<std::pair<TFocusMove, int>> moves = {
      {TFocusMove::Left, 0},   {TFocusMove::Up, 0},    {TFocusMove::Right, 1},
      {TFocusMove::Down, 33},  {TFocusMove::End, 255}, {TFocusMove::Right, 255},
      {TFocusMove::Down, 255}, {TFocusMove::Up, 223},  {TFocusMove::Home, 0}};
  for (const auto& [move, entry] : moves) {
    Doc.MoveFocus(move);
    EXPECT_EQ(Doc.FocusedEntry(), entry);
  }
}

}  // namespace
