#include "core/document/palette_document.h"

#include <algorithm>
#include <numeric>

#include "core/channel.h"
#include "core/io_error.h"
#include "core/numbers.h"
#include "core/palette_file.h"
#include "core/palette_ops.h"
#include "core/palette_reader.h"
#include "core/palette_view.h"
#include "core/path_names.h"
#include "core/safe_write.h"
#include "core/tiles/machine_tiles.h"

TPaletteDocument::TPaletteDocument(TImageCodec images) : Images(images), Pictured(images) {}

TCommandStates TPaletteDocument::Commands() const {
  TCommandStates c;
  const bool editable = Editable();
  const int ticked = TickedCount();
  c.SelectAll = Drawn;
  c.SelectAllCaption = SelectAllNext ? "Select all" : "Deselect all";
  c.OneColor = c.ChannelAdjust = GroupEnabled;
  c.ChannelPanelShown = ChannelOpen;
  c.ApplyShown = ApplyShown;
  c.Apply = ApplyEnabled;
  c.Save = c.Export = c.CancelAll = c.FilePath = c.Snap = Drawn;
  c.FilePathCaption = File.CaptionShowsPath() ? "File name" : "File path";
  c.Undo = editable && Steps.CanUndo();
  c.Redo = editable && Steps.CanRedo();
  c.UndoCaption = Steps.CanUndo() ? "Undo " + Steps.UndoName() : "Undo";
  c.RedoCaption = Steps.CanRedo() ? "Redo " + Steps.RedoName() : "Redo";
  c.Gradient = editable && ticked >= 3;
  c.Reorder = editable && ticked >= 2;
  c.Swap = editable && ticked == 2;
  c.SelectDuplicates = c.Copy = Drawn;
  c.Paste = editable;
  c.Encoding = Drawn;
  c.SelectDifferences = Drawn && Comparing();
  c.TakeFromOther = editable && Comparing() && ticked >= 1;
  c.ImagePreview = true;  // with no palette, the picture starts one
  c.ExportPicture = c.SelectUnused = Drawn && HasPicture();
  // A picture the machine cannot load, as the preview's count says, is not offered.
  c.ExportForMachine = c.ExportPicture && MachineView.Matched() &&
                       FindTileFormat(*MachineView.Matched()) != nullptr &&
                       !Pictured.MachineTilesRefused();
  c.PaletteFromPicture = editable || !Drawn;
  c.SelectConfusable = Drawn && MachineView.Vision != TVision::Normal;
  c.SelectBank = Drawn && !Banks().None() && Banks().BankOf(Focus).has_value();
  c.BankLocked = c.SelectBank && BankLocked(*Banks().BankOf(Focus));
  c.Modified = Modified();
  c.View = MachineView;
  return c;
}

void TPaletteDocument::CommandsChanged() {
  if (Observer) Observer->CommandsChanged();
}

void TPaletteDocument::Draw(const TPalette& palette) {
  ++Draws;
  DrawnSource = palette;
  TPalette shown = palette;
  if (MachineView.FileColours) {
    for (TColor& colour : shown) colour = EncodedColor(colour, MachineView.Encoding);
  }
  TEntrySet changed;
  for (int i = 0; i < PaletteSize; ++i) {
    changed[i] = !Drawn || ClearedSinceDraw || ShownPalette[i] != shown[i];
  }
  ShownPalette = shown;
  if (HasPicture()) Pictured.SetColours(MachineView.Shown(shown));  // the palette drawn
  TickMarks = {};
  Drawn = true;
  ClearedSinceDraw = false;
  if (Observer) Observer->PaletteDrawn(changed);
  CommandsChanged();  // the operations on ticked entries follow the ticks, which are gone
}

// Replaces the ticks with a container of flags in entry order. It needs PaletteSize flags: fewer
// would leave old ticks at the end, more would be written past TickMarks.
template <typename TChosen>
void TPaletteDocument::TickOnly(const TChosen& chosen) {
  std::copy(chosen.begin(), chosen.end(), TickMarks.begin());
  ShowTicks();
}

void TPaletteDocument::ShowTicks() {
  if (Observer) Observer->TicksChanged();
  Highlight();
}

void TPaletteDocument::Highlight() {
  GroupEnabled = TickedCount() > 1;
  CommandsChanged();
  if (Observer) Observer->Highlighted();
}

// ---- Files ----

void TPaletteDocument::NameFile(const std::string& path) {
  File.Name(path);
  if (Observer) Observer->NameChanged();
}

std::string TPaletteDocument::Load(const TPaletteRead& read) {
  // A file of words holds them in its encoding. An 8-bit file holds none: on a machine the
  // palette stays in its words, its colours each at the nearest level.
  const TEntryEncoding encoding =
      HoldsWords(read.Format) ? read.Encoding : MachineView.MachineWords().value_or(OwnEncoding);
  std::string note = read.Note;
  const std::string otherWords = MachineView.OtherWordsNote(ExtractName(Path()), encoding);
  if (!otherWords.empty()) note += (note.empty() ? "" : "\n") + otherWords;
  MachineView.Encoding = encoding;
  TPalette palette = read.Palette;
  if (!HoldsWords(read.Format)) {
    for (TColor& c : palette) c = UnlevelledColor(c, encoding, MachineView.Levels);
  }
  ShowLoaded(palette);
  File.Read(read.Format, encoding);
  CommandsChanged();
  if (Observer) Observer->FocusChanged();
  return note;
}

void TPaletteDocument::ShowLoaded(const TPalette& palette) {
  ClearedSinceDraw = true;
  if (Observer) Observer->Cleared();
  LoadedPalette = palette;
  Draw(LoadedPalette);
  WorkingPalette = CleanPalette = LoadedPalette;
  Steps.Clear();
}

TPaletteSource TPaletteDocument::SourceOf(std::optional<TEntryEncoding> rawEncoding, bool ownAsOpen,
                                          const TEntryEncoding& ownWords) const {
  TPaletteSource source;
  source.OwnFileWords = ownWords;
  if (rawEncoding) source.From = TFormat::Raw;
  source.RawEncoding = rawEncoding.value_or(OwnEncoding);
  source.OwnAsOpen = ownAsOpen;
  // On a machine, raw entries that nothing names are its words (the plain display's are the
  // program's own, which a .bin is not taken for without a word).
  source.MachineWords = MachineView.MachineWords();
  return source;
}

std::string TPaletteDocument::OpenOwn(const std::string& path, const TEntryEncoding& words) {
  NameFile(path);
  TPaletteSource source = SourceOf(std::nullopt, true, words);
  source.From = TFormat::Own;
  return Load(ReadAnyPaletteFile(path, source, Images));
}

std::string TPaletteDocument::Import(const std::string& path,
                                     std::optional<TEntryEncoding> rawEncoding) {
  NameFile(path);
  return Load(ReadAnyPaletteFile(path, SourceOf(rawEncoding, false), Images));
}

// The program's own files are read as File/Open reads them, so that they are refused where
// File/Open refuses them (a file the user may not write).
std::string TPaletteDocument::OpenAny(const std::string& path, const TEntryEncoding& words) {
  NameFile(path);
  return Load(ReadAnyPaletteFile(path, SourceOf(std::nullopt, true, words), Images));
}

void TPaletteDocument::NameHeldFile() {
  File.NameHeld();
  if (Observer) Observer->NameChanged();
}

void TPaletteDocument::NewPalette(const std::string& picture) {
  File.New(picture);
  ShowLoaded({});
  if (Observer) Observer->NameChanged();  // named once drawn: "Tinvar untitled"
  CommandsChanged();
  if (Observer) Observer->FocusChanged();
}

void TPaletteDocument::ConvertToView(const TMachineView& view) {
  if (!Drawn || view.Encoding == MachineView.Encoding) return SetView(view);
  if (ChannelOpen) CancelChannels();  // a command never works on an unapplied preview
  const TMachineView before = MachineView;
  const TPalette was = WorkingPalette;
  const TPalette converted = before.Converted(was, view);
  WorkingPalette = DrawnSource = converted;
  // A palette of no file has no words to keep: its colours alone are the step.
  if (File.WordsFile().empty()) {
    Steps.Record("Convert to " + EncodingTitle(view.Encoding), was, converted);
  } else {
    Steps.Record("Convert to " + EncodingTitle(view.Encoding), was, converted, before, view);
  }
  // One redraw: the new view's, of the converted colours, when it redraws the swatches anew.
  const std::uint64_t draws = Draws;
  SetView(view);
  if (Draws == draws) Draw(WorkingPalette);
}

std::string TPaletteDocument::ReadAgainIn(const TMachineView& view) {
  if (!CanReadAgain()) return {};
  const std::string path = File.WordsFile();
  const bool raw = File.Format() == TFormat::Raw;
  SetView(view);
  return raw ? Import(path, view.Encoding) : OpenOwn(path, view.Encoding);
}

// A save of no edit to the file read writes nothing: its bytes are the palette's words as
// they were read, which writing them again could only change (bits no colour holds, a file
// shorter than a palette).
void TPaletteDocument::Save(const std::string& path) {
  if (!Drawn) return;
  if (!Modified() && File.IsWordsFile(path)) return;
  WritePaletteFile(path, WorkingPalette, MachineView.Encoding);
  File.Saved(path, MachineView.Encoding);
  CleanPalette = WorkingPalette;
  CommandsChanged();
}

// Unlike Save, this leaves the clean palette and the save target unchanged, so an export does not
// count as saving.
void TPaletteDocument::Export(const std::string& path, TFormat format,
                              const TEntryEncoding& encoding) const {
  if (!Drawn) return;
  // An 8-bit format gets the colours as they are seen; a format of words, the words.
  const TPalette colours = HoldsWords(format) ? WorkingPalette : MachineView.Shown(WorkingPalette);
  WriteFileSafely(path, WritePaletteAs(format, colours, path, Images, encoding));
}

// Each part of the view redraws what shows it, once however many change: the swatches
// anew for what changes every colour on screen, the changed swatches for file colours, the
// preview's pixels for what changes the colours or tiles it is drawn in.
void TPaletteDocument::SetView(const TMachineView& view) {
  if (view == MachineView) return;
  const TMachineView was = MachineView;
  MachineView = view;
  const bool encodingChanged = view.Encoding != was.Encoding;
  const bool banksChanged = view.Banks != was.Banks;
  if (banksChanged) LockedBanks.reset();  // a lock is of a bank of the layout it was made in
  Pictured.SetView(view);
  if (HasPicture()) Pictured.SetColours(MachineView.Shown(ShownPalette));
  // With Shifted levels, a new encoding alone does not force every swatch anew. It goes through
  // Redisplay while file colours are on, marking just the entries whose shown colour moved, and
  // draws no swatch while they are off.
  const bool swatchesAnew = banksChanged || view.Levels != was.Levels ||
                            view.Vision != was.Vision ||
                            (encodingChanged && view.Levels != TLevels::Shifted);
  if (swatchesAnew) {
    RedrawSwatches();
  } else {
    if (Drawn && (view.FileColours != was.FileColours || (encodingChanged && view.FileColours)))
      Redisplay();
    CommandsChanged();  // the checks, and the machine checked may be another of its settings
  }
  if (Observer && HasPicture() && (swatchesAnew || view.Tile != was.Tile))
    Observer->PictureChanged();
  if (encodingChanged && Observer) Observer->ComparisonChanged();
}

void TPaletteDocument::RedrawSwatches() {
  if (Drawn) {
    ClearedSinceDraw = true;  // every swatch is drawn anew
    Redisplay();
  }
  CommandsChanged();
}

void TPaletteDocument::ToggleBankLock() {
  const std::optional<int> bank = Banks().BankOf(Focus);
  if (!Drawn || Banks().None() || !bank) return;
  LockedBanks.flip(static_cast<std::size_t>(*bank));
  RedrawSwatches();  // the locks' marks; the preview's pixels are as they were
}

void TPaletteDocument::SelectBank() {
  const std::optional<int> bank = Banks().BankOf(Focus);
  if (!Drawn || Banks().None() || !bank) return;
  TickMarks.fill(false);
  const int first = Banks().FirstEntry(*bank);
  // fill_n does not check the end, so the bank has to lie within the palette. With 16 colours to a
  // bank and a first entry of 32, entries 32 to 47 are ticked.
  std::fill_n(TickMarks.begin() + first, Banks().Colours, true);
  ShowTicks();
}

void TPaletteDocument::SelectConfusable(double threshold) {
  if (!Drawn || MachineView.Vision == TVision::Normal) return;
  const std::array<bool, PaletteSize> confusable = ConfusableEntries(
      FileColours(WorkingPalette, MachineView.Encoding), MachineView.Vision, threshold);
  TickOnly(confusable);
}

// Draws the same source again under the present view. It takes DrawnSource and not WorkingPalette,
// so a channel preview on screen stays there. With nothing ticked before, there are no ticks to
// put back and no second round of notices.
void TPaletteDocument::Redisplay() {
  const TTicks kept = TickMarks;
  Draw(DrawnSource);
  if (kept == TTicks{}) return;
  TickMarks = kept;
  ShowTicks();
}

void TPaletteDocument::ToggleCaptionPath() {
  if (!Drawn) return;
  File.ToggleCaptionPath();
  if (Observer) Observer->NameChanged();
  CommandsChanged();
}

// ---- Ticks and focus ----

void TPaletteDocument::SetTicks(const TTicks& ticks) {
  TickMarks = ticks;
  Highlight();
}

void TPaletteDocument::ToggleTick(int entry) {
  if (!Drawn || entry < 0 || entry >= PaletteSize) return;
  TickMarks[entry] = !TickMarks[entry];
  ShowTicks();
}

void TPaletteDocument::SelectAll() {
  if (!Drawn) return;
  // The command alternates by its own flag and not by the ticks present: after a call that ticked
  // every entry, the next clears them all, whatever was ticked or unticked by hand in between.
  const bool tick = SelectAllNext;
  SelectAllNext = !tick;
  TickMarks.fill(tick);
  CommandsChanged();
  ShowTicks();
}

// Leaves out the highlight pass: the list's marks follow, while GroupEnabled stays as the last
// pass set it.
void TPaletteDocument::ClearTicksQuietly() {
  TickMarks = {};
  if (Observer) Observer->TicksChanged();
}

void TPaletteDocument::SelectDuplicates() {
  if (!Drawn) return;
  TickOnly(DuplicateEntries(WorkingPalette, MachineView.Encoding));
}

void TPaletteDocument::FocusEntry(int entry) {
  if (!Drawn || entry < 0 || entry >= PaletteSize) return;
  Focus = entry;
  if (Observer) Observer->FocusChanged();
  if (!Banks().None()) CommandsChanged();  // Lock bank's check is the focused bank's
}

void TPaletteDocument::MoveFocus(TFocusMove move) {
  if (!Drawn) return;
  Focus = MovedFocus(Focus, move);
  if (Observer) Observer->FocusChanged();
  if (!Banks().None()) CommandsChanged();
}

// ---- Colour commands ----

void TPaletteDocument::Change(const std::string& name, const std::function<void(TPalette&)>& edit) {
  if (!Drawn) return;
  const TPalette before = WorkingPalette;
  // The edit runs before Draw, while TickMarks still holds the ticks the command was given for.
  // The copy taken first and the changed palette make one step, however many entries the edit
  // touches.
  edit(WorkingPalette);
  Steps.Record(name, before, WorkingPalette);
  Draw(WorkingPalette);
}

void TPaletteDocument::OneColor(TColor color) {
  const TTicks ticked = TickMarks;
  const TColor kept = MachineView.FromOutside(color);
  Change("One color", [&](TPalette& palette) {
    for (int i = 0; i < PaletteSize; ++i) {
      if (ticked[i]) palette[i] = kept;
    }
  });
}

void TPaletteDocument::EditEntry(int entry, std::optional<TColor> chosen) {
  if (!Drawn || entry < 0 || entry >= PaletteSize) return;
  if (chosen) {
    Change("Edit #" + IntToStr(entry),
           [&](TPalette& palette) { palette[entry] = MachineView.FromOutside(*chosen); });
    return;
  }
  // Without a choice no step is recorded, but the working palette is still drawn, so the ticks are
  // cleared just as after an edit.
  Draw(WorkingPalette);
}

void TPaletteDocument::CancelAll() {
  if (!Drawn) return;
  // Cancel all also ends what the channel panel previews on screen, as it always has.
  const TPalette before = WorkingPalette;
  Draw(LoadedPalette);
  WorkingPalette = LoadedPalette;
  // The return to the loaded colours is itself a step, so Undo brings the edits back. CleanPalette
  // is left alone and still holds what was last loaded or saved.
  Steps.Record("Cancel all", before, WorkingPalette);
  // Draw's own notice came before the working palette and the step were set, so the observer is
  // told again.
  CommandsChanged();
}

void TPaletteDocument::Snap() {
  Change("Snap to file colours", [this](TPalette& palette) {
    for (TColor& color : palette) color = SnappedColor(color, Encoding(), Levels());
  });
}

void TPaletteDocument::Operate(TOperation operation) {
  if (!Editable()) return;
  const std::vector<int> entries = TickedEntries();
  const TOperationKind& kind = OperationKind(operation);
  if (entries.size() < kind.Fewest || entries.size() > kind.Most) return;
  Change(kind.Name, [&](TPalette& palette) { kind.Run(palette, entries); });
}

std::vector<TColor> TPaletteDocument::CopyColours() const {
  if (!Drawn) return {};
  std::vector<int> entries = TickedEntries();
  if (entries.empty()) entries.push_back(Focus);
  std::vector<TColor> colours;
  for (const int i : entries) colours.push_back(WorkingPalette[i]);
  return colours;
}

std::string TPaletteDocument::Paste(const std::string& text) {
  if (!Editable()) return {};
  const std::vector<TColor> colours = ColoursFromText(text);
  std::vector<int> entries = TickedEntries();
  // With ticks, the colours go to the ticked entries in order; without, they run from the focus to
  // the end. In a palette of 256 with the focus at 250, ten colours meet six entries, so pasted is
  // 6 and the message counts 6 of the 10.
  if (entries.empty()) {
    for (int i = Focus; i < PaletteSize; ++i) entries.push_back(i);
  }
  const std::size_t pasted = std::min(colours.size(), entries.size());
  Change("Paste", [&](TPalette& palette) {
    for (std::size_t k = 0; k < pasted; ++k)
      palette[entries[k]] = MachineView.FromOutside(colours[k]);
  });
  if (pasted == colours.size()) return {};
  return IntToStr(static_cast<long long>(pasted)) + " of the " +
         IntToStr(static_cast<long long>(colours.size())) +
         " colours were pasted; the rest did not fit and were left out.";
}

void TPaletteDocument::DropColor(int entry, TColor color) {
  if (entry < 0 || entry >= PaletteSize) return;
  Change("Drop on #" + IntToStr(entry),
         [&](TPalette& palette) { palette[entry] = MachineView.FromOutside(color); });
}

// Undo and Redo draw the palette of the step they move to; neither moves under a preview.
void TPaletteDocument::Undo() {
  if (ChannelOpen) return;
  const std::optional<TMachineView> view = Steps.UndoView();
  TakeStep(view, Steps.Undo());
}

void TPaletteDocument::Redo() {
  if (ChannelOpen) return;
  const std::optional<TMachineView> view = Steps.RedoView();
  TakeStep(view, Steps.Redo());
}

// A step into other words takes its machine, words, banks and levels back with its colours;
// the look taken for a moment (colour vision, file colours) stays.
void TPaletteDocument::TakeStep(const std::optional<TMachineView>& view,
                                const std::optional<TPalette>& palette) {
  if (!palette) return;
  if (view) SetView(MachineView.WithWordsOf(*view));
  Draw(WorkingPalette = *palette);
}

// ---- The channel panel ----

void TPaletteDocument::ToggleChannelPanel() {
  // Each opening of the panel starts the preview from the working palette and draws nothing yet.
  // Toggling an open panel discards the preview.
  PreviewPalette = WorkingPalette;
  if (ChannelOpen) {
    CancelChannels();
    return;
  }
  ChannelOpen = true;
  ApplyShown = true;
  ApplyEnabled = false;
  CommandsChanged();
}

// The ticks survive the redraw.
void TPaletteDocument::PreviewChannel(TChannel channel, int percent) {
  const TTicks kept = TickMarks;
  PreviewChannelStep(PreviewPalette, WorkingPalette, kept, channel, percent);
  Draw(PreviewPalette);
  TickMarks = kept;
  ShowTicks();
  ApplyEnabled = true;
  // ShowTicks sent its notice before ApplyEnabled was set, so a second one is needed for Apply.
  CommandsChanged();
}

// Apply stays in sight, disabled, until the next step.
void TPaletteDocument::ApplyChannels() {
  // The flags change before Draw, whose notice then finds the panel closed. However many preview
  // steps were made, Undo takes them back as one.
  ChannelOpen = false;
  ApplyEnabled = false;
  const TPalette before = WorkingPalette;
  WorkingPalette = PreviewPalette;
  Steps.Record("Change RGB channels", before, WorkingPalette);
  Draw(PreviewPalette);
}

// The working palette still holds the colours from before the preview, so drawing it is enough and
// no step is recorded. Apply disappears here, while ApplyChannels leaves it in sight.
void TPaletteDocument::CancelChannels() {
  ChannelOpen = false;
  ApplyEnabled = false;
  ApplyShown = false;
  Draw(WorkingPalette);
}

// ---- Comparing with another palette ----

std::string TPaletteDocument::CompareWith(const std::string& path,
                                          std::optional<TEntryEncoding> rawEncoding) {
  // Read before anything is replaced, so a file that fails to read leaves the earlier comparison
  // standing. NameFile is not called: the document keeps its own name.
  const TPaletteRead read = ReadAnyPaletteFile(path, SourceOf(rawEncoding, false), Images);
  Compared.Set(read.Palette, path);
  CommandsChanged();
  if (Observer) Observer->ComparisonChanged();
  return read.Note;
}

void TPaletteDocument::SetCompareThreshold(std::optional<double> threshold) {
  Compared.SetThreshold(threshold);
  CommandsChanged();
  if (Observer) Observer->ComparisonChanged();
}

// The rows mark any difference and ignore the threshold, which SelectDifferences asks for. With a
// threshold of 2, an entry at a distance of 1.5 may differ here but is not ticked there.
std::vector<TEntryComparison> TPaletteDocument::Comparison() const {
  return Compared.Rows(WorkingPalette, MachineView.Encoding, false);
}

void TPaletteDocument::SelectDifferences() {
  if (!Drawn || !Comparing()) return;
  for (const TEntryComparison& row : Compared.Rows(WorkingPalette, MachineView.Encoding, true)) {
    TickMarks[row.Index] = row.Differs;
  }
  ShowTicks();
}

void TPaletteDocument::TakeFromOther() {
  // Compared.Palette dereferences an optional, so there must be a palette compared with before it
  // is called.
  if (!Editable() || !Comparing()) return;
  const TTicks ticked = TickMarks;
  const TPalette other = Compared.Palette();
  Change("Take from the other", [&](TPalette& palette) {
    for (int i = 0; i < PaletteSize; ++i) {
      if (ticked[i]) palette[i] = other[i];
    }
  });
}

// ---- What an entry tells ----

std::string TPaletteDocument::EntryBytesText(int entry) const {
  return "#" + IntToStr(entry) +
         ",HEX value in file: " + FileWordText(WorkingPalette[entry], MachineView.Encoding);
}

std::string TPaletteDocument::EntryHintText(int entry) const {
  if (!Drawn || entry < 0 || entry >= PaletteSize) return {};
  const std::optional<int> bank = Banks().BankOf(entry);
  return EntryHint(entry, WorkingPalette[entry], MachineView, bank && BankLocked(*bank));
}

void TPaletteDocument::TakeOpenedPicture(TPictureOpening&& opening) {
  Pictured.SetColours(MachineView.Shown(ShownPalette));  // its entries kept if of these
  Pictured.TakeOpened(std::move(opening));
  PictureShownChanged();
}

void TPaletteDocument::SetPicture(TPicture picture, const std::string& path) {
  Pictured.Open(std::move(picture), path);
  Pictured.SetColours(MachineView.Shown(ShownPalette));
  PictureShownChanged();
}

void TPaletteDocument::ClosePicture() {
  if (!HasPicture()) return;
  Pictured.Close();
  PictureShownChanged();
}

void TPaletteDocument::PictureShownChanged() {
  CommandsChanged();
  if (Observer) Observer->PictureChanged();
}

std::string TPaletteDocument::PixelHintText(int x, int y) {
  const std::optional<int> entry = Pictured.ShownPixelEntry(x, y);
  return entry ? EntryHintText(*entry) : std::string();
}

// The entries the working palette leaves unused; while no channel preview is shown these
// are the preview's own, kept until the colours change.
void TPaletteDocument::SelectUnused() {
  if (!Drawn || !HasPicture()) return;
  TickOnly(Pictured.Unused(MachineView.Shown(WorkingPalette)));
}

bool TPaletteDocument::UnusedAwaitRemap() const {
  return Drawn && HasPicture() && Pictured.RemapsBeside() && !Pictured.EntriesCurrent() &&
         Pictured.Colours() == MachineView.Shown(WorkingPalette);
}

std::string TPaletteDocument::PaletteFromPicture() {
  std::optional<TPicturePalette> found = PictureToPalette();
  if (!found) return {};
  found->Run({});
  const std::string note = TakePictureColours(*found);
  return note.empty() || found->PreviewNote.empty() ? note + found->PreviewNote
                                                    : note + "\n" + found->PreviewNote;
}

std::optional<TPicturePalette> TPaletteDocument::PictureToPalette() const {
  if (!Editable() || !HasPicture()) return std::nullopt;
  const auto locked = [this](int bank) { return BankLocked(bank); };
  return TPicturePalette{.Picture = Pictured.Shared(),
                         .Entries = TPicturePalette::EntriesFor(TickedEntries(), Banks(), locked),
                         .View = MachineView,
                         .Working = WorkingPalette,
                         .Dithering = Pictured.Dither()};
}

std::string TPaletteDocument::TakePictureColours(const TPicturePalette& found) {
  // Checked again because the document may have changed while the colours were being found; what
  // was found is then dropped without a note.
  if (!Editable() || !HasPicture()) return {};
  // Drawn in the job with the colours taken, the picture is remapped on no thread here.
  Pictured.TakeEntries(found.Picture, found.Colours, found.Dithering, found.View, found.Drawn);
  Change("Palette from picture", [&](TPalette& palette) {
    for (const auto& [entry, colour] : found.Takes) palette[entry] = colour;
  });
  return found.Note;
}

// Uses the working palette, not the one shown, so a channel preview not yet applied is left out of
// the exported picture.
std::optional<TPictureExport> TPaletteDocument::ExportingPicture(const std::string& path) const {
  if (!Drawn || !HasPicture()) return std::nullopt;
  return Pictured.Exporting(path, MachineView.Shown(WorkingPalette));
}

std::optional<TMachineExport> TPaletteDocument::ExportingForMachine(
    const std::string& tiles) const {
  if (!Commands().ExportForMachine) return std::nullopt;
  return TMachineExport{Pictured.Shared(), MachineView.Shown(WorkingPalette),
                        WorkingPalette,    Pictured.Dither(),
                        MachineView,       tiles};
}
