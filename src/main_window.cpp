#include "main_window.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>

#include "core/io_error.h"
#include "core/numbers.h"
#include "core/palette_ops.h"
#include "core/palette_view.h"
#include "core/path_names.h"
#include "core/recent_files.h"
#include "core/tiles/machine_tiles.h"
#include "framework/application.h"
#include "framework/background.h"
#include "framework/clipboard.h"
#include "framework/image_codec.h"
#include "framework/settings.h"

namespace {

TTicks TicksOf(const std::vector<bool>& checks) {
  TTicks ticks{};
  std::copy_n(checks.begin(), std::min<std::size_t>(checks.size(), PaletteSize), ticks.begin());
  return ticks;
}

}  // namespace

TMainWindow::TMainWindow() : TForm(TBorderStyle::Single, 786, 554), Doc(QtImageCodec()) {
  SetCaption("Tinvar");
  SetFont("MS Sans Serif", 11);
  CreateControls();
  CreateMenus();
  Doc.SetObserver(this);
  // Closing (Quit too) while slow work runs stops the work and closes once it has ended:
  // nothing it reads goes while it runs.
  OnCloseQuery = [this] {
    if (WorkRunning()) {
      StopWorkThen([this] { Close(); });
      return false;
    }
    return MayDiscardEdits();
  };
  Recent.emplace(OpenRecentMenu, [this](const std::string& path) { OpenRecent(path); });
  // How the palette was seen last time: the machine, banks, tile size and levels.
  std::string wrong;
  Doc.SetView(MachineViewFromWords(LoadViewWords(), wrong));
  if (!wrong.empty()) {
    std::cerr << "tinvar: the settings name a view this program does not know (" << wrong
              << "); it is left as at first\n";
  }
  ViewKept = Doc.View();
}

// The view is kept for the next session when the window goes, once: a change of view costs
// no write of the settings. A look taken for a moment (a colour vision, the file colours)
// is no change of what the settings keep.
TMainWindow::~TMainWindow() {
  if (MachineViewWords(Doc.View()) != MachineViewWords(ViewKept))
    SaveViewWords(MachineViewWords(Doc.View()));
}

// ---- What the document tells ----

void TMainWindow::Cleared() {
  Swatches->Clear();
}

// The list is rebuilt unticked and the swatches repainted. Each line reads the colour its
// swatch shows, at the display's levels.
void TMainWindow::PaletteDrawn(const TEntrySet& changed) {
  const TPalette& palette = Doc.Shown();
  std::vector<std::string> lines;
  lines.reserve(PaletteSize);
  for (int i = 0; i < PaletteSize; ++i)
    lines.push_back(ListLine(i, Doc.View().Levelled(palette[i])));
  EntryList->Assign(lines);
  Swatches->PaletteDrawn(changed);
  if (TCompareWindow* compare = CompareView.Get()) compare->Refresh();
  if (TPictureWindow* preview = PreviewView.Get()) preview->ColoursChanged();
}

void TMainWindow::TicksChanged() {
  EntryList->SetChecks(Doc.Ticks());
}

void TMainWindow::Highlighted() {
  Swatches->Highlighted();
}

// A menu's check follows its click at once: whatever the choice then does, refuses or is
// cancelled, the checks show the document's settings afterwards.
void TMainWindow::ChecksFollowing(const std::function<void()>& choice) {
  Applied.reset();
  try {
    choice();
  } catch (...) {
    CommandsChanged();
    throw;
  }
  CommandsChanged();
}

void TMainWindow::OtherBanksClick() {
  ChecksFollowing([this] {
    std::string text = BankLayoutName(Doc.Banks());
    if (InputQuery("Banks x colours", text)) {
      TMachineView view = Doc.View();
      view.Banks = BankLayoutNamed(text, Doc.Banks().ReserveZero);
      Doc.SetView(view);
    }
  });
}

// Controls take what the document says is enabled; only a change of it costs anything.
void TMainWindow::CommandsChanged() {
  const TCommandStates c = Doc.Commands();
  if (Applied == c) return;
  Applied = c;
  SelectAllButton->SetEnabled(c.SelectAll);
  SelectAllButton->SetCaption(c.SelectAllCaption);
  OneColorButton->SetEnabled(c.OneColor);
  ChannelButton->SetEnabled(c.ChannelAdjust);
  ChannelPanel->SetVisible(c.ChannelPanelShown);
  ApplyButton->SetVisible(c.ApplyShown);
  ApplyButton->SetEnabled(c.Apply);
  for (const auto& [menuItem, enabled] : EnabledBy) menuItem->SetEnabled(c.*enabled);
  FilePathItem->SetCaption(c.FilePathCaption);
  for (const auto& [menuItem, checked] : ViewChecks) menuItem->SetChecked(checked(c.View));
  BankItems.back()->SetChecked(std::none_of(BankItems.begin(), BankItems.end() - 1,
                                            [](TMenuItem* bank) { return bank->Checked(); }));
  VisionStatus->SetCaption(VisionStatusText(c.View.Vision));
  WordsStatus->SetCaption(Doc.PaletteShown() ? WordsStatusText(c.View) : std::string());
  LockBankItem->SetChecked(c.BankLocked);
  if (TCompareWindow* compare = CompareView.Get()) compare->SetTakeEnabled(c.TakeFromOther);
  if (TPictureWindow* preview = PreviewView.Get()) preview->CommandsChanged(c);
  SetModified(c.Modified);
  UndoItem->SetCaption(c.UndoCaption);
  RedoItem->SetCaption(c.RedoCaption);
}

// The encoding, too, changes the colours the preview shows.
void TMainWindow::ComparisonChanged() {
  if (TCompareWindow* compare = CompareView.Get()) compare->Refresh();
  if (TPictureWindow* preview = PreviewView.Get()) preview->ColoursChanged();
}

void TMainWindow::PictureChanged() {
  if (TPictureWindow* preview = PreviewView.Get()) preview->PictureChanged();
}

void TMainWindow::NameChanged() {
  SetCaption(Doc.Caption());
  Application->SetTitle(Doc.Title());
}

void TMainWindow::FocusChanged() {
  Swatches->FocusChanged();
}

// ---- Handlers ----

// Tells the user when a file was not exactly one palette, or a paste did not fit.
void TMainWindow::ShowNote(const std::string& note) {
  if (!note.empty()) ShowMessage(note);
}

// File/Open. A file that fails to read is named in the error box while the old palette
// stays on screen.
void TMainWindow::OpenClick() {
  if (!MayDiscardEdits()) return;
  if (!OpenDialog.Execute()) return;
  ReadNamed(OpenDialog.FileName, [this](const TEntryEncoding& words) {
    return Doc.OpenOwn(OpenDialog.FileName, words);
  });
}

void TMainWindow::ReadNamed(const std::string& path,
                            const std::function<std::string(const TEntryEncoding&)>& read) {
  const std::optional<TEntryEncoding> named = EncodingNamed(Recent->WordsOf(path));
  std::string note;
  try {
    note = read(named.value_or(OwnEncoding));
  } catch (const ETooManyColours& error) {
    Doc.NameHeldFile();
    if (AskReplace(ExtractName(path) + " has more than 256 colours. Make the palette from it?"))
      Pictures.StartFrom(path);
    return;
  } catch (const std::exception& error) {
    Application->HandleException(error);  // under the name of the file refused
    Doc.NameHeldFile();
    return;
  }
  Recent->Remember(path, WordsKept());
  ShowNote(note);
}

std::string TMainWindow::WordsKept() const {
  if (Doc.WordsFile().empty() || Doc.Encoding() == OwnEncoding) return {};
  return EncodingName(Doc.Encoding());
}

void TMainWindow::NewClick() {
  if (!MayDiscardEdits()) return;
  Doc.NewPalette();
}

// On a machine of other words, a palette of no file is converted; one read from a file the
// user may read again in the new words instead. Nothing else is ever asked.
void TMainWindow::ChooseMachine(const TMachineView& view) {
  if (!Doc.PaletteShown() || view.Encoding == Doc.Encoding() || !Doc.CanReadAgain())
    return Doc.ConvertToView(view);
  const std::string name = ExtractName(Doc.WordsFile());
  const std::string words = EncodingTitle(view.Encoding);
  const std::optional<int> answer =
      AskChoice(name + " is read in " + EncodingTitle(Doc.Encoding()) + " words. Convert its " +
                    "colours to " + words + " words (a step of undo), or read its bytes again " +
                    "as " + words + " words?",
                {"&Convert the colours", "&Read the file again"});
  if (!answer) return;
  if (*answer == 0) return Doc.ConvertToView(view);
  if (!MayDiscardEdits()) return;
  const std::string path = Doc.WordsFile();
  ReadNamed(path, [&](const TEntryEncoding&) { return Doc.ReadAgainIn(view); });
}

// File/Save writes the working palette, never a preview that was not applied.
void TMainWindow::SaveClick() {
  if (!Doc.PaletteShown()) return;
  SaveWorkingPalette();
}

// The save dialog opens on the palette's own file, which it saves over without a question;
// after a picture or another program's palette was imported, on a file beside it, and it
// asks before replacing any file.
bool TMainWindow::SaveWorkingPalette() {
  const TSaveTarget target = Doc.SaveTarget();
  SaveDialog.FileName = target.Path;
  SaveDialog.OwnFile = target.Own ? target.Path : std::string();
  if (!SaveDialog.Execute()) return false;
  Doc.Save(SaveDialog.FileName);
  Recent->Remember(SaveDialog.FileName, WordsKept());
  return true;
}

// Closing the window, Quit, Open, Import, a recent file and a dropped one would throw the
// edits away: the user says whether to save them first. A save that fails throws, which
// ends the command with the error shown and the edits kept.
bool TMainWindow::MayDiscardEdits() {
  if (!Doc.Modified()) return true;
  switch (AskSaveChanges("Save the changes to " + ExtractName(Doc.SaveTarget().Path) + "?")) {
    case TSaveChangesAnswer::Save:
      return SaveWorkingPalette();
    case TSaveChangesAnswer::Discard:
      return true;
    case TSaveChangesAnswer::Cancel:
      break;
  }
  return false;
}

// The user ticked or cleared a line of the list.
void TMainWindow::EntryListClickCheck() {
  Doc.SetTicks(TicksOf(EntryList->Checks()));
}

// Every press is recorded, palette or not; the click and double-click commands use it. A
// press on an entry moves the keyboard's focus there, and a right press tells the entry's
// two bytes as File/Save would write them now.
void TMainWindow::SwatchGridMouseDown(TMouseButton button, int x, int y) {
  LastPressX = x;
  LastPressY = y;
  if (!Doc.PaletteShown()) return;
  const std::int32_t i = CellIndex(x, y);
  if (!IsEntry(i)) return;
  Doc.FocusEntry(i);  // the keyboard carries on from the entry last pointed at
  if (button == TMouseButton::Right) ShowMessage(Doc.EntryBytesText(i));
}

void TMainWindow::SwatchGridClick() {
  if (!Doc.PaletteShown()) return;
  const std::int32_t i = CellIndex(LastPressX, LastPressY);
  if (IsEntry(i)) Doc.ToggleTick(i);
}

// Edits the entry under the press that began the double click.
void TMainWindow::SwatchGridDblClick() {
  if (!Doc.PaletteShown()) return;
  const std::int32_t i = CellIndex(LastPressX, LastPressY);
  if (IsEntry(i)) EditEntry(i);
}

// The double-click edit of one entry: every tick goes, without a highlight pass, since the
// redraw follows at once, whether the user confirms or cancels.
void TMainWindow::EditEntry(int entry) {
  Doc.ClearTicksQuietly();
  ColorDialog.Color = Doc.ShownColour(entry);
  const bool chosen = ColorDialog.Execute();
  Doc.EditEntry(entry, chosen ? std::optional(ColorDialog.Color) : std::nullopt);
}

// One color. The dialog opens with the colour it last had.
void TMainWindow::OneColorClick() {
  if (!ColorDialog.Execute()) return;
  Doc.OneColor(ColorDialog.Color);
}

// Change RGB channels: opens the panel at 0 %, or closes it as Cancel does when it is open.
void TMainWindow::ChannelClick() {
  Doc.ToggleChannelPanel();
  if (!Doc.ChannelPanelOpen()) return;
  for (TUpDown* upDown : {RedUpDown, GreenUpDown, BlueUpDown}) upDown->SetPosition(0);
}

// One step of the channel panel: text that is no number fails the step before anything
// moves; then the box moves to its new percentage and the document previews it.
void TMainWindow::PreviewChannelStep(TChannel channel, TLabeledEdit* box, TUpDown* upDown,
                                     int newValue) {
  StrToInt(box->Text());
  upDown->SetPosition(newValue);
  Doc.PreviewChannel(channel, StrToInt(box->Text()));
}

void TMainWindow::VersionClick() {
  LatestAbout = new TAboutWindow(this);
  LatestAbout->Show();
}

// File/Import: a palette in any format the program reads, loaded as File/Open loads one.
void TMainWindow::ImportClick() {
  if (!MayDiscardEdits()) return;
  if (!ImportDialog.Execute()) return;
  // Raw entries are read in the encoding their filter names: their content cannot tell it.
  ReadNamed(ImportDialog.FileName, [this](const TEntryEncoding&) {
    return Doc.Import(ImportDialog.FileName, ImportFilterEncoding(ImportDialog.FilterIndex));
  });
}

// File/Export: the working palette in the format whose filter was chosen; a name without an
// extension gets the format's.
void TMainWindow::ExportClick() {
  if (!Doc.PaletteShown()) return;
  if (!ExportDialog.Execute()) return;
  const std::vector<TFormatChoice> choices = ExportChoices();
  const TFormatChoice& choice =
      choices[std::clamp(ExportDialog.FilterIndex, 1, static_cast<int>(choices.size())) - 1];
  std::string path = ExportDialog.FileName;
  if (ExtractName(path).find('.') == std::string::npos) path += choice.Extensions.front();
  // Raw entries are written in the encoding their filter names; a C header's words in the
  // document's.
  Doc.Export(path, choice.Format, choice.Format == TFormat::Raw ? choice.Encoding : Doc.Encoding());
  ExportDialog.OwnFile = path;  // exported again, it is replaced without a question
}

// Files dropped from a file manager: the first one opens.
void TMainWindow::FormDropFiles(const std::vector<std::string>& paths) {
  if (paths.empty() || !MayDiscardEdits()) return;
  ReadNamed(paths.front(),
            [&](const TEntryEncoding& words) { return Doc.OpenAny(paths.front(), words); });
}

// tinvar FILE: the file opens at start.
void TMainWindow::OpenFromCommandLine(const std::string& path) {
  ReadNamed(path, [&](const TEntryEncoding& words) { return Doc.OpenAny(path, words); });
}

// File/Compare with: a palette of any format Import reads beside the working one, in a
// window that follows every edit.
void TMainWindow::CompareClick() {
  if (!Doc.PaletteShown()) return;
  if (!CompareDialog.Execute()) return;
  const std::string note =
      Doc.CompareWith(CompareDialog.FileName, ImportFilterEncoding(CompareDialog.FilterIndex));
  if (CompareView.IsNull()) CompareView = new TCompareWindow(this, Doc);
  CompareView->Refresh();
  CompareView->Show();
  ShowNote(note);
}

// ---- File/Open Recent ----

// A file that is gone is taken off the list, with a note; any other opens as a file from
// outside does, after the question about unsaved edits.
void TMainWindow::OpenRecent(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) {
    Recent->Forget(path);
    ShowMessage(ExtractName(path) + " is gone: it was taken off the list of recent files.");
    return;
  }
  if (!MayDiscardEdits()) return;
  ReadNamed(path, [&](const TEntryEncoding& words) { return Doc.OpenAny(path, words); });
}

void TMainWindow::UndoClick() {
  Doc.Undo();
}

void TMainWindow::RedoClick() {
  Doc.Redo();
}

// The hint over a swatch tells the entry's colour and its file bytes.
void TMainWindow::SwatchGridMouseMove(int x, int y) {
  const std::int32_t i = CellIndex(x, y);
  SwatchGrid->SetHint(IsEntry(i) ? Doc.EntryHintText(i) : "");
}

// The keyboard on the swatch grid: the arrows, Home and End move the focus frame; Space
// ticks as a click does, Enter edits as a double click does, Shift+F10 or the Menu key tells
// the file bytes as a right click does. Other keys, Tab among them, go on to the window.
void TMainWindow::SwatchGridKeyDown(TKey key, TShiftState shift, bool& handled) {
  if (!Doc.PaletteShown()) return;
  static const std::map<TKey, TFocusMove> moves = {
      {TKey::Left, TFocusMove::Left}, {TKey::Right, TFocusMove::Right},
      {TKey::Up, TFocusMove::Up},     {TKey::Down, TFocusMove::Down},
      {TKey::Home, TFocusMove::Home}, {TKey::End, TFocusMove::End}};
  const int focused = Doc.FocusedEntry();
  handled = true;
  if (const auto move = moves.find(key); move != moves.end()) {
    Doc.MoveFocus(move->second);
  } else if (key == TKey::Space) {
    Doc.ToggleTick(focused);
  } else if (key == TKey::Return) {
    EditEntry(focused);
  } else if (key == TKey::Menu || (key == TKey::F10 && shift.Shift)) {
    ShowMessage(Doc.EntryBytesText(focused));
  } else {
    handled = false;
  }
}

// Copies the ticked entries' colours, or the focused entry's when none is ticked, as text;
// a single colour also goes as a colour that other programs take.
void TMainWindow::CopyClick() {
  const std::vector<TColor> colours = Doc.CopyColours();
  if (colours.empty()) return;
  SetClipboardText(ColoursAsText(colours),
                   colours.size() == 1 ? std::optional(colours.front()) : std::nullopt);
}

// Pastes colours from the clipboard's text into the ticked entries in index order, or from
// the focused entry on when none is ticked. Text with anything but colours changes nothing.
void TMainWindow::PasteClick() {
  if (!Doc.Commands().Paste) return;
  ShowNote(Doc.Paste(ClipboardText()));
}

// A colour dropped from another program on a swatch becomes that entry's colour.
void TMainWindow::SwatchGridDropColor(int x, int y, TColor color) {
  if (!Doc.PaletteShown()) return;
  const std::int32_t i = CellIndex(x, y);
  if (IsEntry(i)) Doc.DropColor(i, color);
}

// Entries a colour-blind eye confuses, as far apart (OKLab distance x 100) as the user says.
void TMainWindow::SelectConfusableClick() {
  if (!Doc.Commands().SelectConfusable) return;
  std::string threshold = "5";
  if (!InputQuery("Confusable within (distance)", threshold)) return;
  Doc.SelectConfusable(StrToDistance(threshold));
  if (Doc.TickedCount() == 0) ShowMessage("No confusable entries at distance " + threshold);
}
