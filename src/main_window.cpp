#include "main_window.h"

#include <algorithm>
#include <optional>

#include "about_window.h"
#include "core/path_names.h"
#include "core/formats.h"
#include "core/io_error.h"
#include "core/palette_ops.h"
#include "core/numbers.h"
#include "framework/application.h"
#include "framework/clipboard.h"
#include "framework/image_codec.h"

TMainWindow* MainForm = nullptr;

std::string CurrentPath;
TPalette WorkingPalette{};
TPalette LoadedPalette{};
TPalette PreviewPalette{};
TRawBytes RawFirst{};
TRawBytes RawSecond{};
bool SelectNext = true;
bool PaletteShown = false;
bool ChannelToggle = false;
bool CaptionShowsPath = false;
std::int32_t LastMouseX = 0;
std::int32_t LastMouseY = 0;
std::array<bool, PaletteSize> SavedChecks{};
TUndoHistory History;
int FocusedEntry = 0;

namespace {

const std::string CaptionPrefix = "Tinvar ";
constexpr TColor Cream = 0xF0FBFF;
constexpr TColor HighlightPen = 0x0022AABB;
// A face narrow enough that "№255; 255 255 255" reads whole in a sixth of the list.
const std::string ListFont = "DejaVu Sans Condensed";
constexpr int ListFontHeight = 11;

// Tells the user when a file was not exactly one palette long.
void ReportUnusualLength(const TReadOutcome& outcome) {
  const std::string note = LengthNote(outcome);
  if (!note.empty()) ShowMessage(note);
}

// The Edit commands added to the first ones: Undo and Redo name the step they take; they
// and every command that changes colours stay off while the channel panel previews a
// change (a preview is not a step until Apply); the operations on ticked entries need
// enough of them.
void UpdateEditItems() {
  TMainWindow& form = *MainForm;
  const bool editable = PaletteShown && !form.ChannelPanel->Visible();
  form.UndoItem->SetCaption(History.CanUndo() ? "Undo " + History.UndoName() : "Undo");
  form.RedoItem->SetCaption(History.CanRedo() ? "Redo " + History.RedoName() : "Redo");
  form.UndoItem->SetEnabled(editable && History.CanUndo());
  form.RedoItem->SetEnabled(editable && History.CanRedo());
  const std::vector<bool> ticks = form.EntryList->Checks();
  const auto ticked = std::count(ticks.begin(), ticks.end(), true);
  form.GradientRgbItem->SetEnabled(editable && ticked >= 3);
  form.GradientPerceptualItem->SetEnabled(editable && ticked >= 3);
  form.SortByLightnessItem->SetEnabled(editable && ticked >= 2);
  form.SortByHueItem->SetEnabled(editable && ticked >= 2);
  form.ReverseItem->SetEnabled(editable && ticked >= 2);
  form.SwapItem->SetEnabled(editable && ticked == 2);
  form.SelectDuplicatesItem->SetEnabled(PaletteShown);
  form.CopyItem->SetEnabled(PaletteShown);
  form.PasteItem->SetEnabled(editable);
}

// Makes what a command did to the working palette one step of undo.
void RecordStep(const std::string& name, const TPalette& before) {
  History.Record(name, before, WorkingPalette);
  UpdateEditItems();
}

// The palette that Undo or Redo gives, when there is one, becomes the working palette.
void ShowHistoryStep(const std::optional<TPalette>& palette) {
  if (!palette) return;
  WorkingPalette = *palette;
  DrawPalette(WorkingPalette);
}

// An operation on the ticked entries, as one step; it needs at least the given number of
// them, and never works on a preview.
void OperateOnTicked(const std::string& name, std::size_t fewest,
                     void (*operation)(TPalette&, std::span<const int>)) {
  if (!PaletteShown || MainForm->ChannelPanel->Visible()) return;
  const std::vector<int> entries = ChosenEntries(MainForm->EntryList->Checks());
  if (entries.size() < fewest) return;
  const TPalette before = WorkingPalette;
  operation(WorkingPalette, entries);
  RecordStep(name, before);
  DrawPalette(WorkingPalette);
}

// The focus frame and the grid's name for assistive tools follow the keyboard's entry.
void ShowFocusedEntry() {
  MainForm->SwatchGrid->SetFocusFrame(PaletteShown ? std::optional(CellRect(FocusedEntry)) : std::nullopt);
  MainForm->SwatchGrid->SetAccessibleName("Palette entry #" + IntToStr(FocusedEntry));
}

// The double-click edit of one entry: every tick goes, without a highlight pass, since the
// redraw follows at once, whether the user confirms or cancels.
void EditEntry(int i) {
  MainForm->EntryList->SetChecks(std::array<bool, PaletteSize>{});
  MainForm->ColorDialog.Color = WorkingPalette[i];
  if (MainForm->ColorDialog.Execute()) {
    const TPalette before = WorkingPalette;
    WorkingPalette[i] = MainForm->ColorDialog.Color;
    RecordStep("Edit #" + IntToStr(i), before);
  }
  DrawPalette(WorkingPalette);
}

// The entry's two bytes as File/Save would write them now.
void ShowEntryBytes(int i) {
  ShowMessage("#" + IntToStr(i) + ",HEX value in file: " + FileWordText(WorkingPalette[i]));
}

// The import dialog offers every readable format, and all of them at once first.
std::string ImportFilter() {
  std::string all;
  std::string each;
  for (const TFormatInfo& info : Formats()) {
    if (!info.Readable || info.Format == TFormat::Animator) continue;
    std::string patterns;
    for (const std::string& extension : info.Extensions) {
      patterns += (patterns.empty() ? "*" : ";*") + extension;
      if (all.find("*" + extension + ";") == std::string::npos) all += "*" + extension + ";";
    }
    each += std::string("|") + info.Description + " (" + patterns + ")|" + patterns;
  }
  all.pop_back();
  return "all palettes|" + all + each;
}

// The export dialog's filters, one a writable format in the order of Formats(): the one
// chosen is the format written.
std::vector<TFormat> ExportFormats() {
  std::vector<TFormat> formats;
  for (const TFormatInfo& info : Formats()) {
    if (info.Writable) formats.push_back(info.Format);
  }
  return formats;
}

std::string ExportFilter() {
  std::string filter;
  for (const TFormat format : ExportFormats()) {
    const TFormatInfo& info = FormatInfo(format);
    const std::string pattern = "*" + info.Extensions.front();
    filter +=
        std::string(filter.empty() ? "" : "|") + info.Description + " (" + pattern + ")|" + pattern;
  }
  return filter;
}

// Names a file the way File/Open does before reading it: the caption and the title.
void NameCurrentFile(const std::string& path) {
  CurrentPath = path;
  MainForm->SetCaption(CaptionPrefix + (CaptionShowsPath ? CurrentPath : ExtractName(CurrentPath)));
  Application->SetTitle(CaptionPrefix + ExtractName(CurrentPath));
}

// Shows a palette read from a file as File/Open does: the image cleared, the palette drawn
// and made the working one, the commands enabled, a new history.
void ShowLoadedPalette(const TPalette& palette) {
  TMainWindow& form = *MainForm;
  form.SwatchGrid->Canvas().Brush.Color = Cream;
  form.SwatchGrid->Canvas().FillRect({0, 0, form.SwatchGrid->Width(), form.SwatchGrid->Height()});
  LoadedPalette = palette;
  DrawPalette(LoadedPalette);
  WorkingPalette = LoadedPalette;
  form.SelectAllButton->SetEnabled(true);
  for (TMenuItem* item : {form.SaveItem, form.CancelAllItem, form.FilePathItem, form.SnapItem, form.ExportItem}) {
    item->SetEnabled(true);
  }
  History.Clear();
  UpdateEditItems();
  ShowFocusedEntry();
}

// What File/Open does once a file is chosen.
void OpenOwnPalette(const std::string& path) {
  NameCurrentFile(path);
  const TReadOutcome outcome = ReadPaletteFile(CurrentPath, RawFirst, RawSecond);
  ShowLoadedPalette(DecodePalette(RawFirst, RawSecond));
  ReportUnusualLength(outcome);
}

// Shows the palette that a file's bytes hold in whatever format they are, with its note.
void ShowImportedPalette(const std::string& path, std::span<const std::uint8_t> bytes) {
  const TFormat format = DetectFormat(bytes, path);
  const TImportedPalette imported = ReadPaletteAs(format, bytes, ExtractName(path), QtImageCodec());
  ShowLoadedPalette(imported.Palette);
  if (!imported.Note.empty()) ShowMessage(imported.Note);
}

// Reads a palette in any format the program reads, named as File/Open names a file.
void ImportPalette(const std::string& path) {
  NameCurrentFile(path);
  ShowImportedPalette(path, ReadWholeFile(path, LargestPaletteFile));
}

// A file from outside (the command line, a file manager) opens as File/Open opens it when
// it is this program's own, and as File/Import does otherwise, from the bytes already read.
// A file that cannot be read is opened as File/Open would, which says why.
void OpenAnyPalette(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  try {
    bytes = ReadWholeFile(path, LargestPaletteFile);
  } catch (const EInOutError&) {
    OpenOwnPalette(path);
    return;
  } catch (const EFormatError&) {
    NameCurrentFile(path);  // too large: named, as Import names it, and refused
    throw;
  }
  bool own = false;
  try {
    own = DetectFormat(bytes, path) == TFormat::Own;
  } catch (const EFormatError&) {
    // Import says what was expected.
  }
  if (own) {
    // File/Open's own reading, so that it refuses what File/Open refuses.
    OpenOwnPalette(path);
  } else {
    NameCurrentFile(path);
    ShowImportedPalette(path, bytes);
  }
}

// One step of the channel panel on one channel: the box moves to its new percentage, then
// every ticked entry gets that channel recomputed from its working colour (so steps on one
// channel do not add up) while keeping the other two from the preview (so changes to
// different channels combine). The ticks survive the redraw.
void PreviewChannelStep(std::uint8_t TRgbBytes::*channel, TLabeledEdit* box, TUpDown* upDown,
                        int newValue) {
  SavedChecks.fill(false);
  StrToInt(box->Text());  // text that is no number fails the step before anything moves
  upDown->SetPosition(newValue);
  const std::vector<bool> ticked = MainForm->EntryList->Checks();
  const int p = StrToInt(box->Text());  // nothing can change the box during the loop
  for (int i = 0; i < PaletteSize; ++i) {
    SavedChecks[i] = ticked[i];
    if (!SavedChecks[i]) continue;
    const int base = SplitColor(WorkingPalette[i]).*channel;
    TRgbBytes preview = SplitColor(PreviewPalette[i]);
    preview.*channel = ScaledChannel(base, p);
    PreviewPalette[i] = JoinColor(preview);
  }
  DrawPalette(PreviewPalette);
  MainForm->EntryList->SetChecks(SavedChecks);
  MainForm->EntryListClickCheck();
  MainForm->ApplyButton->SetEnabled(true);
}

}  // namespace

TMainWindow::TMainWindow() : TForm(TBorderStyle::Single, 786, 554) {
  SetCaption("Tinvar");
  SetFont("MS Sans Serif", 11);
  TWinControl* client = this;

  SwatchGrid = new TImage(client, {8, 8, 514, 130});
  SwatchGrid->OnMouseDown = [this](TMouseButton button, int x, int y) {
    SwatchGridMouseDown(button, x, y);
  };
  SwatchGrid->OnClick = [this] { SwatchGridClick(); };
  SwatchGrid->OnDblClick = [this] { SwatchGridDblClick(); };
  SwatchGrid->OnMouseMove = [this](int x, int y) { SwatchGridMouseMove(x, y); };
  SwatchGrid->OnKeyDown = [this](TKey key, TShiftState shift, bool& handled) {
    SwatchGridKeyDown(key, shift, handled);
  };
  SwatchGrid->SetTabStop(true);
  SetAcceptFiles(true);
  OnDropFiles = [this](const std::vector<std::string>& paths) { FormDropFiles(paths); };
  SwatchGrid->SetOnDropColor([this](int x, int y, TColor color) { SwatchGridDropColor(x, y, color); });

  EntryList = new TCheckListBox(client, {5, 144, 790, 407});
  EntryList->SetColor(Cream);
  EntryList->SetItemHeight(13);
  EntryList->SetColumns(6);
  EntryList->SetIntegralHeight();
  EntryList->OnClickCheck = [this] { EntryListClickCheck(); };
  // Three-digit values must read whole in a sixth of the list's width.
  EntryList->SetFont(ListFont, ListFontHeight);
  EntryList->OnLineHint = [](int i) { return EntryHint(i, WorkingPalette[i]); };

  SelectAllButton = new TButton(client, "Select all", {528, 8, 97, 25});
  SelectAllButton->SetEnabled(false);
  SelectAllButton->OnClick = [this] { SelectAllClick(); };
  OneColorButton = new TButton(client, "One color", {528, 40, 97, 25});
  OneColorButton->SetEnabled(false);
  OneColorButton->OnClick = [this] { OneColorClick(); };
  ChannelButton = new TButton(client, "Change RGB channels", {528, 72, 97, 41});
  ChannelButton->WrapCaption();
  ChannelButton->SetEnabled(false);
  ChannelButton->OnClick = [this] { ChannelClick(); };
  ApplyButton = new TButton(client, "Apply", {528, 118, 97, 18});
  ApplyButton->SetEnabled(false);
  ApplyButton->SetVisible(false);
  ApplyButton->OnClick = [this] { ApplyClick(); };

  ChannelPanel = new TPanel(client, {632, 0, 145, 143});
  ChannelPanel->SetVisible(false);
  RedPercentEdit = new TLabeledEdit(ChannelPanel, "RED in %", {8, 24, 65, 19});
  RedUpDown = new TUpDown(ChannelPanel, {73, 24, 15, 19});
  GreenPercentEdit = new TLabeledEdit(ChannelPanel, "GREEN in %", {8, 70, 65, 19});
  GreenUpDown = new TUpDown(ChannelPanel, {73, 70, 15, 19});
  BluePercentEdit = new TLabeledEdit(ChannelPanel, "BLUE in %", {8, 112, 65, 19});
  BlueUpDown = new TUpDown(ChannelPanel, {73, 112, 15, 19});
  for (auto [edit, upDown] : {std::pair{RedPercentEdit, RedUpDown}, std::pair{GreenPercentEdit, GreenUpDown},
                              std::pair{BluePercentEdit, BlueUpDown}}) {
    upDown->SetRange(-100, 100);
    upDown->Associate(edit);
  }
  RedUpDown->OnChangingEx = [this](bool& allow, int value, TUpDownDirection direction) {
    RedUpDownChanging(allow, value, direction);
  };
  GreenUpDown->OnChangingEx = [this](bool& allow, int value, TUpDownDirection direction) {
    GreenUpDownChanging(allow, value, direction);
  };
  BlueUpDown->OnChangingEx = [this](bool& allow, int value, TUpDownDirection direction) {
    BlueUpDownChanging(allow, value, direction);
  };
  ChannelCancelButton = new TButton(ChannelPanel, "Cancel", {96, 56, 40, 25});
  ChannelCancelButton->OnClick = [this] { ChannelCancelClick(); };

  FileMenu = AddMenu("File");
  OpenItem = FileMenu->Add("Open");
  OpenItem->OnClick = [this] { OpenClick(); };
  SaveItem = FileMenu->Add("Save");
  SaveItem->SetEnabled(false);
  SaveItem->OnClick = [this] { SaveClick(); };
  EditMenu = AddMenu("Edit");
  CancelAllItem = EditMenu->Add("Cancel all");
  CancelAllItem->SetEnabled(false);
  CancelAllItem->OnClick = [this] { CancelAllClick(); };
  ViewMenu = AddMenu("View");
  FilePathItem = ViewMenu->Add("File path");
  FilePathItem->SetEnabled(false);
  FilePathItem->OnClick = [this] { FilePathClick(); };
  AboutMenu = AddMenu("About");
  VersionItem = AboutMenu->Add("Version");
  VersionItem->OnClick = [this] { VersionClick(); };

  // The commands added to the menus, after the first ones.
  OpenItem->SetShortCuts({"Ctrl+O"});
  SaveItem->SetShortCuts({"Ctrl+S"});
  FileMenu->AddSeparator();
  ImportItem = FileMenu->Add("Import...");
  ImportItem->OnClick = [this] { ImportClick(); };
  ExportItem = FileMenu->Add("Export...");
  ExportItem->SetEnabled(false);
  ExportItem->OnClick = [this] { ExportClick(); };
  FileMenu->AddSeparator();
  QuitItem = FileMenu->Add("Quit");
  QuitItem->SetShortCuts({"Ctrl+Q"});
  QuitItem->OnClick = [this] { QuitClick(); };
  EditMenu->AddSeparator();
  UndoItem = EditMenu->Add("Undo");
  UndoItem->SetShortCuts({"Ctrl+Z"});
  UndoItem->OnClick = [this] { UndoClick(); };
  RedoItem = EditMenu->Add("Redo");
  RedoItem->SetShortCuts({"Ctrl+Shift+Z", "Ctrl+Y"});
  RedoItem->OnClick = [this] { RedoClick(); };
  UndoItem->SetEnabled(false);
  RedoItem->SetEnabled(false);
  SnapItem = EditMenu->Add("Snap to file colours");
  SnapItem->SetEnabled(false);
  SnapItem->OnClick = [this] { SnapClick(); };
  EditMenu->AddSeparator();
  GradientRgbItem = EditMenu->Add("Gradient (RGB)");
  GradientRgbItem->SetShortCuts({"Ctrl+G"});
  GradientRgbItem->OnClick = [this] { GradientRgbClick(); };
  GradientPerceptualItem = EditMenu->Add("Gradient (perceptual)");
  GradientPerceptualItem->SetShortCuts({"Ctrl+Shift+G"});
  GradientPerceptualItem->OnClick = [this] { GradientPerceptualClick(); };
  SortByLightnessItem = EditMenu->Add("Sort by lightness");
  SortByLightnessItem->OnClick = [this] { SortByLightnessClick(); };
  SortByHueItem = EditMenu->Add("Sort by hue");
  SortByHueItem->OnClick = [this] { SortByHueClick(); };
  ReverseItem = EditMenu->Add("Reverse");
  ReverseItem->OnClick = [this] { ReverseClick(); };
  SwapItem = EditMenu->Add("Swap");
  SwapItem->OnClick = [this] { SwapClick(); };
  SelectDuplicatesItem = EditMenu->Add("Select duplicates");
  SelectDuplicatesItem->OnClick = [this] { SelectDuplicatesClick(); };
  EditMenu->AddSeparator();
  CopyItem = EditMenu->Add("Copy");
  CopyItem->SetShortCuts({"Ctrl+C"});
  CopyItem->OnClick = [this] { CopyClick(); };
  PasteItem = EditMenu->Add("Paste");
  PasteItem->SetShortCuts({"Ctrl+V"});
  PasteItem->OnClick = [this] { PasteClick(); };
  for (TMenuItem* item : {GradientRgbItem, GradientPerceptualItem, SortByLightnessItem, SortByHueItem, ReverseItem,
                          SwapItem, SelectDuplicatesItem, CopyItem, PasteItem}) {
    item->SetEnabled(false);
  }

  OpenDialog.Filter = "palette file (*.col, *.pl)|*.col;*.pl";
  SaveDialog.DefaultExt = "col";
  SaveDialog.Filter = "palette file (*.col)|*.col|palette file (*.pl)|*.pl";
  ColorDialog.FirstCustomColor = 0x101010;
  ImportDialog.Filter = ImportFilter();
  ExportDialog.Filter = ExportFilter();

  FormCreate();
}

void TMainWindow::FormCreate() {
  SelectNext = true;
  PaletteShown = false;
  ChannelToggle = false;
  CaptionShowsPath = false;
}

// File/Open. The path, caption and title name the new file before it is read, so a file
// that fails to read is named in the error box while the old palette stays on screen.
void TMainWindow::OpenClick() {
  if (!OpenDialog.Execute()) return;
  OpenOwnPalette(OpenDialog.FileName);
}

// File/Save writes the working palette, never a preview that was not applied.
void TMainWindow::SaveClick() {
  if (!PaletteShown) return;
  if (!SaveDialog.Execute()) return;
  WritePaletteFile(SaveDialog.FileName, WorkingPalette);
}

// View/File path. The menu item names what it will show next.
void TMainWindow::FilePathClick() {
  if (!PaletteShown) return;
  if (CaptionShowsPath) {
    SetCaption(CaptionPrefix + ExtractName(CurrentPath));
    CaptionShowsPath = false;
    FilePathItem->SetCaption("File path");
  } else {
    SetCaption(CaptionPrefix + CurrentPath);
    CaptionShowsPath = true;
    FilePathItem->SetCaption("File name");
  }
}

// The highlight pass: enables the group commands for two or more ticked entries and borders
// every ticked swatch. It reads each swatch's colour back from the image, so it highlights
// whichever palette was drawn last, a preview included.
void TMainWindow::EntryListClickCheck() {
  const std::vector<bool> ticked = EntryList->Checks();
  const auto tickedCount = std::count(ticked.begin(), ticked.end(), true);
  OneColorButton->SetEnabled(tickedCount > 1);
  ChannelButton->SetEnabled(tickedCount > 1);
  UpdateEditItems();

  TCanvas& canvas = SwatchGrid->Canvas();
  canvas.Pen.Width = 1;
  for (int i = 0; i < static_cast<int>(ticked.size()); ++i) {
    const TRect cell = CellRect(i);
    const TColor shown = canvas.Pixel(cell.Left + 4, cell.Top + 4);
    canvas.Brush.Color = shown;
    canvas.Pen.Color = ticked[i] ? HighlightPen : shown;
    canvas.Rectangle(cell.Left, cell.Top, cell.Right, cell.Bottom);
  }
}

// Every press is recorded, palette or not; the click and double-click commands use it. A
// press on an entry moves the keyboard's focus there, and a right press tells the entry's
// two bytes as File/Save would write them now.
void TMainWindow::SwatchGridMouseDown(TMouseButton button, int x, int y) {
  LastMouseX = x;
  LastMouseY = y;
  if (!PaletteShown) return;
  const std::int32_t i = CellIndex(x, y);
  if (!IsEntry(i)) return;
  FocusedEntry = i;  // the keyboard carries on from the entry last pointed at
  ShowFocusedEntry();
  if (button == TMouseButton::Right) ShowEntryBytes(i);
}

void TMainWindow::SwatchGridClick() {
  if (!PaletteShown) return;
  const std::int32_t i = CellIndex(LastMouseX, LastMouseY);
  if (!IsEntry(i)) return;
  EntryList->SetChecked(i, !EntryList->Checked(i));
  MainForm->EntryListClickCheck();
}

// Edits the entry under the press that began the double click.
void TMainWindow::SwatchGridDblClick() {
  if (!PaletteShown) return;
  const std::int32_t i = CellIndex(LastMouseX, LastMouseY);
  if (!IsEntry(i)) return;
  EditEntry(i);
}

// Select all / Deselect all. The caption and SelectNext change here only, so after a redraw
// the button may read "Deselect all" with nothing ticked.
void TMainWindow::SelectAllClick() {
  if (!PaletteShown) return;
  const bool tick = SelectNext;
  SelectAllButton->SetCaption(tick ? "Deselect all" : "Select all");
  SelectNext = !tick;
  std::array<bool, PaletteSize> checks;
  checks.fill(tick);
  EntryList->SetChecks(checks);
  MainForm->EntryListClickCheck();
}

// One color. The dialog opens with the colour it last had.
void TMainWindow::OneColorClick() {
  if (!ColorDialog.Execute()) return;
  const TPalette before = WorkingPalette;
  for (int i = 0; i < PaletteSize; ++i) {
    if (EntryList->Checked(i)) WorkingPalette[i] = ColorDialog.Color;
  }
  RecordStep("One color", before);
  DrawPalette(WorkingPalette);
}

// Edit/Cancel all: back to the colours of the last File/Open.
void TMainWindow::CancelAllClick() {
  if (!PaletteShown) return;
  const TPalette before = WorkingPalette;
  DrawPalette(LoadedPalette);
  WorkingPalette = LoadedPalette;
  RecordStep("Cancel all", before);
}

// Change RGB channels: opens the panel, or closes it as Cancel does when it is open.
void TMainWindow::ChannelClick() {
  PreviewPalette = WorkingPalette;
  if (ChannelToggle) {
    ChannelCancelClick();
    return;
  }
  ChannelToggle = true;
  ChannelPanel->SetVisible(true);
  ApplyButton->SetVisible(true);
  ApplyButton->SetEnabled(false);
  for (TUpDown* upDown : {RedUpDown, GreenUpDown, BlueUpDown}) upDown->SetPosition(0);
  UpdateEditItems();
}

void TMainWindow::RedUpDownChanging(bool& allowChange, int newValue, TUpDownDirection) {
  allowChange = true;
  PreviewChannelStep(&TRgbBytes::Red, RedPercentEdit, RedUpDown, newValue);
}

void TMainWindow::GreenUpDownChanging(bool& allowChange, int newValue, TUpDownDirection) {
  allowChange = true;
  PreviewChannelStep(&TRgbBytes::Green, GreenPercentEdit, GreenUpDown, newValue);
}

void TMainWindow::BlueUpDownChanging(bool& allowChange, int newValue, TUpDownDirection) {
  allowChange = true;
  PreviewChannelStep(&TRgbBytes::Blue, BluePercentEdit, BlueUpDown, newValue);
}

// Apply: the preview becomes the working palette. Apply stays in sight, disabled, until the
// next step.
void TMainWindow::ApplyClick() {
  ChannelPanel->SetVisible(false);
  ApplyButton->SetEnabled(false);
  ChannelToggle = false;
  const TPalette before = WorkingPalette;
  WorkingPalette = PreviewPalette;
  RecordStep("Change RGB channels", before);
  DrawPalette(PreviewPalette);
}

// Cancel: the preview is dropped and the working palette shown again.
void TMainWindow::ChannelCancelClick() {
  ChannelPanel->SetVisible(false);
  ApplyButton->SetEnabled(false);
  ApplyButton->SetVisible(false);
  ChannelToggle = false;
  DrawPalette(WorkingPalette);
}

// About/Version: a further About window each time, alongside the main window.
void TMainWindow::VersionClick() {
  LatestAboutWindow = new TAboutWindow(this);
  LatestAboutWindow->Show();
}

// File/Import: a palette in any format the program reads, loaded as File/Open loads one.
void TMainWindow::ImportClick() {
  if (!ImportDialog.Execute()) return;
  ImportPalette(ImportDialog.FileName);
}

// File/Export: the working palette, never a preview, in the format whose filter was chosen;
// a name without an extension gets the format's.
void TMainWindow::ExportClick() {
  if (!PaletteShown) return;
  if (!ExportDialog.Execute()) return;
  const std::vector<TFormat> formats = ExportFormats();
  const int chosen = std::clamp(ExportDialog.FilterIndex, 1, static_cast<int>(formats.size()));
  const TFormat format = formats[chosen - 1];
  std::string path = ExportDialog.FileName;
  if (ExtractName(path).find('.') == std::string::npos) {
    path += FormatInfo(format).Extensions.front();
  }
  WriteFileSafely(path, WritePaletteAs(format, WorkingPalette, path, QtImageCodec()));
}

// Files dropped from a file manager: the first one opens.
void TMainWindow::FormDropFiles(const std::vector<std::string>& paths) {
  if (!paths.empty()) OpenAnyPalette(paths.front());
}

// tinvar FILE: the file opens at start.
void TMainWindow::OpenFromCommandLine(const std::string& path) {
  OpenAnyPalette(path);
}

// File/Quit closes the window, which ends the program; nothing is asked, as before.
void TMainWindow::QuitClick() {
  Close();
}

// Edit/Undo takes back the last step.
void TMainWindow::UndoClick() {
  if (ChannelPanel->Visible()) return;
  ShowHistoryStep(History.Undo());
}

// Edit/Redo does the step taken back last again.
void TMainWindow::RedoClick() {
  if (ChannelPanel->Visible()) return;
  ShowHistoryStep(History.Redo());
}

// Edit/Snap to file colours: every entry becomes what saving it keeps, so the screen shows
// exactly what the file will hold.
void TMainWindow::SnapClick() {
  if (!PaletteShown) return;
  const TPalette before = WorkingPalette;
  for (TColor& color : WorkingPalette) color = FileColor(color);
  RecordStep("Snap to file colours", before);
  DrawPalette(WorkingPalette);
}

// The hint over a swatch tells the entry's colour and its file bytes.
void TMainWindow::SwatchGridMouseMove(int x, int y) {
  const std::int32_t i = CellIndex(x, y);
  SwatchGrid->SetHint(PaletteShown && IsEntry(i) ? EntryHint(i, WorkingPalette[i]) : "");
}

// The keyboard on the swatch grid: the arrows, Home and End move the focus frame; Space
// ticks as a click does, Enter edits as a double click does, Shift+F10 or the Menu key tells
// the file bytes as a right click does. Other keys, Tab among them, go on to the window.
void TMainWindow::SwatchGridKeyDown(TKey key, TShiftState shift, bool& handled) {
  if (!PaletteShown) return;
  const int row = FocusedEntry / CellsPerRow;
  handled = true;
  switch (key) {
    case TKey::Left:
      FocusedEntry = std::max(FocusedEntry - 1, 0);
      break;
    case TKey::Right:
      FocusedEntry = std::min(FocusedEntry + 1, PaletteSize - 1);
      break;
    case TKey::Up:
      if (row > 0) FocusedEntry -= CellsPerRow;
      break;
    case TKey::Down:
      if (FocusedEntry + CellsPerRow < PaletteSize) FocusedEntry += CellsPerRow;
      break;
    case TKey::Home:
      FocusedEntry = 0;
      break;
    case TKey::End:
      FocusedEntry = PaletteSize - 1;
      break;
    case TKey::Space:
      EntryList->SetChecked(FocusedEntry, !EntryList->Checked(FocusedEntry));
      EntryListClickCheck();
      break;
    case TKey::Return:
      EditEntry(FocusedEntry);
      break;
    case TKey::Menu:
      ShowEntryBytes(FocusedEntry);
      break;
    case TKey::F10:
      if (shift.Shift) {
        ShowEntryBytes(FocusedEntry);
      } else {
        handled = false;
      }
      break;
    default:
      handled = false;
      break;
  }
  ShowFocusedEntry();
}

void TMainWindow::GradientRgbClick() {
  OperateOnTicked("Gradient (RGB)", 3, GradientRgb);
}

void TMainWindow::GradientPerceptualClick() {
  OperateOnTicked("Gradient (perceptual)", 3, GradientPerceptual);
}

void TMainWindow::SortByLightnessClick() {
  OperateOnTicked("Sort by lightness", 2, SortByLightness);
}

void TMainWindow::SortByHueClick() {
  OperateOnTicked("Sort by hue", 2, SortByHue);
}

void TMainWindow::ReverseClick() {
  OperateOnTicked("Reverse", 2, ReverseEntries);
}

void TMainWindow::SwapClick() {
  if (ChosenEntries(EntryList->Checks()).size() != 2) return;
  OperateOnTicked("Swap", 2, ReverseEntries);
}

// Ticks the entries that the file cannot tell apart from an earlier one, and only those.
void TMainWindow::SelectDuplicatesClick() {
  if (!PaletteShown) return;
  const std::vector<bool> duplicates = DuplicateEntries(WorkingPalette);
  std::array<bool, PaletteSize> ticks{};
  std::copy(duplicates.begin(), duplicates.end(), ticks.begin());
  EntryList->SetChecks(ticks);
  EntryListClickCheck();
}

// Copies the ticked entries' colours, or the focused entry's when none is ticked, as text;
// a single colour also goes as a colour that other programs take.
void TMainWindow::CopyClick() {
  if (!PaletteShown) return;
  std::vector<int> entries = ChosenEntries(EntryList->Checks());
  if (entries.empty()) entries.push_back(FocusedEntry);
  std::vector<TColor> colours;
  for (const int i : entries) colours.push_back(WorkingPalette[i]);
  SetClipboardText(ColoursAsText(colours),
                   colours.size() == 1 ? std::optional(colours.front()) : std::nullopt);
}

// Pastes colours from the clipboard's text into the ticked entries in index order, or from
// the focused entry on when none is ticked. Text with anything but colours changes nothing.
void TMainWindow::PasteClick() {
  if (!PaletteShown || ChannelPanel->Visible()) return;
  const std::vector<TColor> colours = ColoursFromText(ClipboardText());
  std::vector<int> entries = ChosenEntries(EntryList->Checks());
  if (entries.empty()) {
    for (int i = FocusedEntry; i < PaletteSize; ++i) entries.push_back(i);
  }
  const std::size_t pasted = std::min(colours.size(), entries.size());
  const TPalette before = WorkingPalette;
  for (std::size_t k = 0; k < pasted; ++k) WorkingPalette[entries[k]] = colours[k];
  RecordStep("Paste", before);
  DrawPalette(WorkingPalette);
  if (pasted < colours.size()) {
    ShowMessage(IntToStr(static_cast<long long>(pasted)) + " of the " +
                IntToStr(static_cast<long long>(colours.size())) +
                " colours were pasted; the rest did not fit and were left out.");
  }
}

// A colour dropped from another program on a swatch becomes that entry's colour.
void TMainWindow::SwatchGridDropColor(int x, int y, TColor color) {
  if (!PaletteShown) return;
  const std::int32_t i = CellIndex(x, y);
  if (!IsEntry(i)) return;
  const TPalette before = WorkingPalette;
  WorkingPalette[i] = color;
  RecordStep("Drop on #" + IntToStr(i), before);
  DrawPalette(WorkingPalette);
}

void DrawPalette(TPalette palette) {
  std::vector<std::string> lines;
  lines.reserve(PaletteSize);
  for (int i = 0; i < PaletteSize; ++i) lines.push_back(ListLine(i, palette[i]));
  MainForm->EntryList->Assign(lines);

  TCanvas& canvas = MainForm->SwatchGrid->Canvas();
  for (int i = 0; i < PaletteSize; ++i) {
    canvas.Brush.Color = palette[i];
    canvas.FillRect(CellRect(i));
  }
  PaletteShown = true;
  UpdateEditItems();  // the added Edit commands follow the ticks, which are gone
}
