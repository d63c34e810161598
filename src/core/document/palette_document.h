// The palette document: everything the editor knows of the palette and every command on it,
// with no window; the main window turns control events into them and draws what it tells.
// The state: the palette as loaded, the working palette the commands change, the channel
// panel's preview, the palette last drawn (Shown), the ticks, the focus, the file, how the
// palette is seen (TMachineView) and the undo history. Every change of colours is one step
// recorded by Change() and ends in Draw(), which clears every tick; commands that tick end
// in the highlight pass. Beside it, the Image preview (TPicturePreview) and the palette it
// is compared with (TComparedPalette), which commands take colours and ticks from.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "core/colour_vision.h"
#include "core/compared_palette.h"
#include "core/document/document_commands.h"
#include "core/document/document_file.h"
#include "core/document/document_observer.h"
#include "core/document/picture_jobs.h"
#include "core/document/picture_preview.h"
#include "core/entry_encoding.h"
#include "core/formats/formats.h"
#include "core/levels.h"
#include "core/machine_view.h"
#include "core/palette_entry.h"
#include "core/palette_reader.h"
#include "core/undo_history.h"

class TPaletteDocument {
 public:
  // Images are read through the window layer's image library.
  explicit TPaletteDocument(TImageCodec images = {});

  void SetObserver(TDocumentObserver* observer) { Observer = observer; }

  const TPalette& Loaded() const { return LoadedPalette; }
  const TPalette& Working() const { return WorkingPalette; }
  const TPalette& Preview() const { return PreviewPalette; }
  const TPalette& Shown() const { return ShownPalette; }
  const TTicks& Ticks() const { return TickMarks; }
  int TickedCount() const { return static_cast<int>(TicksOn(TickMarks).size()); }
  int FocusedEntry() const { return Focus; }
  const std::string& Path() const { return File.Path(); }
  TFormat Format() const { return File.Format(); }
  const TEntryEncoding& Encoding() const { return MachineView.Encoding; }
  bool PaletteShown() const { return Drawn; }
  bool SelectNext() const { return SelectAllNext; }
  bool CaptionShowsPath() const { return File.CaptionShowsPath(); }
  bool ChannelPanelOpen() const { return ChannelOpen; }
  // The working palette differs from what was last opened or saved, or is in other words than
  // its file holds: closing would lose it, and a save would change the file.
  bool Modified() const {
    return Drawn && (WorkingPalette != CleanPalette || File.WordsChangedTo(Encoding()));
  }
  const TUndoHistory& History() const { return Steps; }
  // The caption and title the file names (core/document/document_file.h).
  // Before any palette is shown and no file named, the window's own caption, "Tinvar".
  std::string Caption() const { return Named() ? File.Caption() : "Tinvar"; }
  std::string Title() const { return Named() ? File.Title() : "Tinvar"; }
  TCommandStates Commands() const;

  // Files. The path is named before the file is read, so a file that fails to read is named
  // in the error while the palette on screen stays. Each returns the note the user is to
  // read (a file that was not one palette long), or nothing. Throws EInOutError and
  // EFormatError.
  // The program's own files are read in words: RGB565 unless the user named others for the
  // file (nothing in it tells them).
  std::string OpenOwn(const std::string& path, const TEntryEncoding& words = OwnEncoding);
  // Raw entries in the given encoding, or any other format, told by the file's content.
  std::string Import(const std::string& path,
                     std::optional<TEntryEncoding> rawEncoding = std::nullopt);
  // A file from outside: as File/Open when it is this program's own, as Import otherwise.
  std::string OpenAny(const std::string& path, const TEntryEncoding& words = OwnEncoding);
  // After a file failed to read, the caption and title name again the file whose palette is
  // shown (the error was told under the name of the file refused).
  void NameHeldFile();
  // File/New: every entry black, in the view's words, named for no file, or for the picture
  // it is to be made from (Save proposes a file beside it); no step of undo.
  void NewPalette(const std::string& picture = {});
  // The file of the palette's words, which Read again can read in other words.
  bool CanReadAgain() const { return Drawn && !File.WordsFile().empty(); }
  const std::string& WordsFile() const { return File.WordsFile(); }
  // A change of view to other words with a palette shown, as the user chooses: the colours
  // converted to the nearest the new words show (one step of undo, which takes the view back
  // too), or the file's bytes read again in the new words. Never the old colours kept in
  // the new words. Other changes of view are SetView's.
  void ConvertToView(const TMachineView& view);
  std::string ReadAgainIn(const TMachineView& view);
  // The file File/Save proposes, beside a file imported (core/document/document_file.h).
  TSaveTarget SaveTarget() const { return File.SaveTarget(Encoding() == OwnEncoding); }
  // Writes the working palette, never a preview, in the document's entry encoding (the
  // program's own format unless another was imported or chosen); what was saved is no
  // longer a change that closing would lose.
  void Save(const std::string& path);
  void Export(const std::string& path, TFormat format,
              const TEntryEncoding& encoding = OwnEncoding) const;
  // How the palette is seen and written (core/machine_view.h), all at once: one redraw, and
  // one remap of the preview, for any change of it. No colour, file byte or step of undo
  // changes; the bytes, hints, duplicates, Snap, a save, the swatches, the preview, 8-bit
  // files and colours chosen follow it.
  void SetView(const TMachineView& view);
  const TMachineView& View() const { return MachineView; }
  TColor SwatchColour(int entry) const { return MachineView.Seen(ShownPalette[entry]); }
  TLevels Levels() const { return MachineView.Levels; }
  // The colour the user sees of an entry, for the colour dialog to start from.
  TColor ShownColour(int entry) const { return MachineView.Levelled(WorkingPalette[entry]); }
  // Ticks the entries that another comes within threshold of (OKLab distance x 100) as the
  // chosen colour vision sees them, while they are clearly apart in normal vision.
  void SelectConfusable(double threshold);
  const TBankLayout& Banks() const { return MachineView.Banks; }
  // Ticks every entry of the focused entry's bank.
  void SelectBank();
  // Locks the focused entry's bank, or unlocks it: Palette from picture keeps a locked bank's
  // colours (as it keeps those of a bank with a ticked entry) until it is unlocked or the
  // banks are laid out otherwise. No colour or step of undo changes.
  void ToggleBankLock();
  bool BankLocked(int bank) const {
    return bank >= 0 && bank < PaletteSize && LockedBanks[static_cast<std::size_t>(bank)];
  }
  void ToggleCaptionPath();

  // Ticks. The user ticked lines of the list: the highlight pass follows.
  void SetTicks(const TTicks& ticks);
  void ToggleTick(int entry);
  // Select all, or Deselect all; the button names what it does next.
  void SelectAll();
  void ClearTicksQuietly();
  void SelectDuplicates();

  void FocusEntry(int entry);
  void MoveFocus(TFocusMove move);

  // Colour commands; each one step of undo, ending in the redraw.
  void OneColor(TColor color);
  // The double-click edit: with a colour chosen it is one step; the redraw comes either way.
  void EditEntry(int entry, std::optional<TColor> chosen);
  void CancelAll();
  void Snap();
  void Operate(TOperation operation);
  // The ticked colours, or the focused one when none is ticked.
  std::vector<TColor> CopyColours() const;
  // Throws EConvertError for text that is no colours. Returns the note when some did not fit.
  std::string Paste(const std::string& text);
  void DropColor(int entry, TColor color);
  void Undo();
  void Redo();

  // The channel panel: open or close it, preview a step, apply or drop the preview.
  void ToggleChannelPanel();
  void PreviewChannel(TChannel channel, int percent);
  void ApplyChannels();
  void CancelChannels();

  // Comparing with another palette, read from any format Import reads (raw entries in the
  // given encoding). Returns the note of a file that was not one palette long.
  std::string CompareWith(const std::string& path,
                          std::optional<TEntryEncoding> rawEncoding = std::nullopt);
  bool Comparing() const { return Compared.Active(); }
  const TComparedPalette& ComparedWith() const { return Compared; }
  // Entries closer than this (OKLab distance x 100) count as equal; none: any difference.
  void SetCompareThreshold(std::optional<double> threshold);
  // The working palette beside the other, entry by entry, in the document's encoding; a row
  // differs at any difference (the Compare window's marks and its Only differences).
  std::vector<TEntryComparison> Comparison() const;
  // Ticks every entry that differs from the other palette beyond the threshold.
  void SelectDifferences();
  // The ticked entries take the other palette's colours: one step of undo.
  void TakeFromOther();

  // The Image preview (core/document/picture_preview.h): its picture, shown through the
  // palette last drawn (a channel preview included) as the file holds it, in the view; and
  // the slow work on it, each a job made from the document that reads nothing of it while it
  // runs on any thread, then the step that takes its result.
  TPicturePreview& Pictures() { return Pictured; }
  const TPicturePreview& Pictures() const { return Pictured; }
  bool HasPicture() const { return Pictured.IsOpen(); }
  TPictureOpening OpeningPicture(const std::string& path) const {
    return Pictured.Opening(path, MachineView.Shown(ShownPalette));
  }
  void SetPicture(TPicture picture, const std::string& path);
  void TakeOpenedPicture(TPictureOpening&& opening);
  void ClosePicture();
  // Nothing when Palette from picture would do nothing.
  std::optional<TPicturePalette> PictureToPalette() const;
  std::string TakePictureColours(const TPicturePalette& found);
  // The picture drawn with the working palette (never a preview), as an indexed PNG, or as
  // what the view's machine loads beside stem; nothing when that cannot be offered.
  std::optional<TPictureExport> ExportingPicture(const std::string& path) const;
  std::optional<TMachineExport> ExportingForMachine(const std::string& tiles) const;
  // The preview counted the machine's tiles anew: Export for the machine follows the count.
  void MachineTilesCounted() { CommandsChanged(); }
  // What the pointer tells of a pixel's entry; nothing outside the picture.
  std::string PixelHintText(int x, int y);
  // Ticks the entries that no pixel of the picture uses under the working palette.
  void SelectUnused();
  // Whether the entries Select unused reads are those of the remap the window runs beside
  // it, not found yet: the window then selects them once they arrive rather than find them
  // on its thread. Not while the channel panel's preview is shown, which that remap is of.
  bool UnusedAwaitRemap() const;
  // The ticked entries (all 256 when none is ticked) take the colours that represent the
  // picture best (TPicturePalette, at once): one step of undo; the note says what the user
  // is to hear of it.
  std::string PaletteFromPicture();

  // What a right click and the pointer tell of an entry.
  std::string EntryBytesText(int entry) const;
  std::string EntryHintText(int entry) const;

 private:
  // One step of undo (none when nothing changes) of the working palette, then drawn.
  void Change(const std::string& name, const std::function<void(TPalette&)>& edit);
  // The picture, or how it is drawn, changed: its commands and the preview follow.
  void PictureShownChanged();
  // Shows palette as a file's, loaded afresh: every swatch anew, no step of undo.
  void ShowLoaded(const TPalette& palette);
  // Draws a palette: the list and swatches show it, every tick is gone.
  void Draw(const TPalette& palette);
  // A command set the ticks: the list's marks follow, then the highlight pass.
  void ShowTicks();
  // A command ticks the entries chosen (256 of them) and no others.
  template <typename TChosen>
  void TickOnly(const TChosen& chosen);
  void NameFile(const std::string& path);
  bool Named() const { return Drawn || !File.Path().empty(); }
  // Undo and Redo: the palette of the step moved to, and its view when it changed words.
  void TakeStep(const std::optional<TMachineView>& view, const std::optional<TPalette>& palette);
  // Shows a palette read from the file named, and returns what the user is to read of it.
  std::string Load(const TPaletteRead& read);
  // How the window's files are read: raw entries in rawEncoding when the user named one.
  TPaletteSource SourceOf(std::optional<TEntryEncoding> rawEncoding, bool ownAsOpen,
                          const TEntryEncoding& ownWords = OwnEncoding) const;
  // Draws again what was drawn last, in the current view, keeping the ticks.
  void Redisplay();
  // Every swatch drawn anew, the ticks kept, and the menus' checks following.
  void RedrawSwatches();
  void Highlight();
  void CommandsChanged();
  std::vector<int> TickedEntries() const { return TicksOn(TickMarks); }
  bool Editable() const { return Drawn && !ChannelOpen; }

  TImageCodec Images;
  TDocumentObserver* Observer = nullptr;
  TPalette LoadedPalette{};
  TPalette WorkingPalette{};
  TPalette PreviewPalette{};
  TPalette ShownPalette{};
  TPalette CleanPalette{};
  TPalette DrawnSource{};  // the palette last drawn, before the view of file colours
  TTicks TickMarks{};
  int Focus = 0;
  TDocumentFile File;
  TMachineView MachineView;
  TUndoHistory Steps;
  TComparedPalette Compared;
  TPicturePreview Pictured;
  TEntrySet LockedBanks;  // by bank number, under the layout they were locked in
  bool Drawn = false;
  std::uint64_t Draws = 0;  // redraws so far, so that a command can tell it needs one
  bool ClearedSinceDraw = false;
  bool SelectAllNext = true;
  bool ChannelOpen = false;
  bool ApplyShown = false;
  bool ApplyEnabled = false;
  // The group buttons follow the ticks at each highlight pass only, so a redraw keeps them.
  bool GroupEnabled = false;
};
