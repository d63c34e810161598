#include "main_tinvar.h"

#include <algorithm>
#include <optional>

#include "about_unit.h"
#include "core/Tinvar_auxillary.h"
#include "core/formats.h"
#include "core/io_error.h"
#include "core/palette_ops.h"
#include "core/sysutils.h"
#include "framework/application.h"
#include "framework/clipboard.h"
#include "framework/image_codec.h"

TForm1* Form1 = nullptr;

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
  TForm1& form = *Form1;
  const bool editable = PaletteShown && !form.Panel1->Visible();
  form.Undo1->SetCaption(History.CanUndo() ? "Undo " + History.UndoName() : "Undo");
  form.Redo1->SetCaption(History.CanRedo() ? "Redo " + History.RedoName() : "Redo");
  form.Undo1->SetEnabled(editable && History.CanUndo());
  form.Redo1->SetEnabled(editable && History.CanRedo());
  const std::vector<bool> ticks = form.CheckListBox1->Checks();
  const auto ticked = std::count(ticks.begin(), ticks.end(), true);
  form.GradientRgb1->SetEnabled(editable && ticked >= 3);
  form.GradientPerceptual1->SetEnabled(editable && ticked >= 3);
  form.SortByLightness1->SetEnabled(editable && ticked >= 2);
  form.SortByHue1->SetEnabled(editable && ticked >= 2);
  form.Reverse1->SetEnabled(editable && ticked >= 2);
  form.Swap1->SetEnabled(editable && ticked == 2);
  form.SelectDuplicates1->SetEnabled(PaletteShown);
  form.Copy1->SetEnabled(PaletteShown);
  form.Paste1->SetEnabled(editable);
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
  if (!PaletteShown || Form1->Panel1->Visible()) return;
  const std::vector<int> entries = ChosenEntries(Form1->CheckListBox1->Checks());
  if (entries.size() < fewest) return;
  const TPalette before = WorkingPalette;
  operation(WorkingPalette, entries);
  RecordStep(name, before);
  DrawPalette(WorkingPalette);
}

// The focus frame and the grid's name for assistive tools follow the keyboard's entry.
void ShowFocusedEntry() {
  Form1->Image1->SetFocusFrame(PaletteShown ? std::optional(CellRect(FocusedEntry)) : std::nullopt);
  Form1->Image1->SetAccessibleName("Palette entry #" + IntToStr(FocusedEntry));
}

// The double-click edit of one entry: every tick goes, without a highlight pass, since the
// redraw follows at once, whether the user confirms or cancels.
void EditEntry(int i) {
  Form1->CheckListBox1->SetChecks(std::array<bool, PaletteSize>{});
  Form1->ColorDialog1.Color = WorkingPalette[i];
  if (Form1->ColorDialog1.Execute()) {
    const TPalette before = WorkingPalette;
    WorkingPalette[i] = Form1->ColorDialog1.Color;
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
  Form1->SetCaption(CaptionPrefix + (CaptionShowsPath ? CurrentPath : ExtractName(CurrentPath)));
  Application->SetTitle(CaptionPrefix + ExtractName(CurrentPath));
}

// Shows a palette read from a file as File/Open does: the image cleared, the palette drawn
// and made the working one, the commands enabled, a new history.
void ShowLoadedPalette(const TPalette& palette) {
  TForm1& form = *Form1;
  form.Image1->Canvas().Brush.Color = Cream;
  form.Image1->Canvas().FillRect({0, 0, form.Image1->Width(), form.Image1->Height()});
  LoadedPalette = palette;
  DrawPalette(LoadedPalette);
  WorkingPalette = LoadedPalette;
  form.Button1->SetEnabled(true);
  for (TMenuItem* item : {form.N3, form.N6, form.N7, form.SnapToFileColours1, form.Export1}) {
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
  const std::vector<bool> ticked = Form1->CheckListBox1->Checks();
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
  Form1->CheckListBox1->SetChecks(SavedChecks);
  Form1->CheckListBox1ClickCheck();
  Form1->Button4->SetEnabled(true);
}

}  // namespace

TForm1::TForm1() : TForm(TBorderStyle::Single, 786, 554) {
  SetCaption("Tinvar");
  SetFont("MS Sans Serif", 11);
  TWinControl* client = this;

  Image1 = new TImage(client, {8, 8, 514, 130});
  Image1->OnMouseDown = [this](TMouseButton button, int x, int y) {
    Image1MouseDown(button, x, y);
  };
  Image1->OnClick = [this] { Image1Click(); };
  Image1->OnDblClick = [this] { Image1DblClick(); };
  Image1->OnMouseMove = [this](int x, int y) { Image1MouseMove(x, y); };
  Image1->OnKeyDown = [this](TKey key, TShiftState shift, bool& handled) {
    Image1KeyDown(key, shift, handled);
  };
  Image1->SetTabStop(true);
  SetAcceptFiles(true);
  OnDropFiles = [this](const std::vector<std::string>& paths) { FormDropFiles(paths); };
  Image1->SetOnDropColor([this](int x, int y, TColor color) { Image1DropColor(x, y, color); });

  CheckListBox1 = new TCheckListBox(client, {5, 144, 790, 407});
  CheckListBox1->SetColor(Cream);
  CheckListBox1->SetItemHeight(13);
  CheckListBox1->SetColumns(6);
  CheckListBox1->SetIntegralHeight();
  CheckListBox1->OnClickCheck = [this] { CheckListBox1ClickCheck(); };
  // Three-digit values must read whole in a sixth of the list's width.
  CheckListBox1->SetFont(ListFont, ListFontHeight);
  CheckListBox1->OnLineHint = [](int i) { return EntryHint(i, WorkingPalette[i]); };

  Button1 = new TButton(client, "Select all", {528, 8, 97, 25});
  Button1->SetEnabled(false);
  Button1->OnClick = [this] { Button1Click(); };
  Button2 = new TButton(client, "One color", {528, 40, 97, 25});
  Button2->SetEnabled(false);
  Button2->OnClick = [this] { Button2Click(); };
  Button3 = new TButton(client, "Change RGB channels", {528, 72, 97, 41});
  Button3->WrapCaption();
  Button3->SetEnabled(false);
  Button3->OnClick = [this] { Button3Click(); };
  Button4 = new TButton(client, "Apply", {528, 118, 97, 18});
  Button4->SetEnabled(false);
  Button4->SetVisible(false);
  Button4->OnClick = [this] { Button4Click(); };

  Panel1 = new TPanel(client, {632, 0, 145, 143});
  Panel1->SetVisible(false);
  LabeledEdit1 = new TLabeledEdit(Panel1, "RED in %", {8, 24, 65, 19});
  UpDown1 = new TUpDown(Panel1, {73, 24, 15, 19});
  LabeledEdit2 = new TLabeledEdit(Panel1, "GREEN in %", {8, 70, 65, 19});
  UpDown2 = new TUpDown(Panel1, {73, 70, 15, 19});
  LabeledEdit3 = new TLabeledEdit(Panel1, "BLUE in %", {8, 112, 65, 19});
  UpDown3 = new TUpDown(Panel1, {73, 112, 15, 19});
  for (auto [edit, upDown] : {std::pair{LabeledEdit1, UpDown1}, std::pair{LabeledEdit2, UpDown2},
                              std::pair{LabeledEdit3, UpDown3}}) {
    upDown->SetRange(-100, 100);
    upDown->Associate(edit);
  }
  UpDown1->OnChangingEx = [this](bool& allow, int value, TUpDownDirection direction) {
    UpDown1ChangingEx(allow, value, direction);
  };
  UpDown2->OnChangingEx = [this](bool& allow, int value, TUpDownDirection direction) {
    UpDown2ChangingEx(allow, value, direction);
  };
  UpDown3->OnChangingEx = [this](bool& allow, int value, TUpDownDirection direction) {
    UpDown3ChangingEx(allow, value, direction);
  };
  Button5 = new TButton(Panel1, "Cancel", {96, 56, 40, 25});
  Button5->OnClick = [this] { Button5Click(); };

  N1 = AddMenu("File");
  N2 = N1->Add("Open");
  N2->OnClick = [this] { N2Click(); };
  N3 = N1->Add("Save");
  N3->SetEnabled(false);
  N3->OnClick = [this] { N3Click(); };
  N4 = AddMenu("Edit");
  N6 = N4->Add("Cancel all");
  N6->SetEnabled(false);
  N6->OnClick = [this] { N6Click(); };
  N5 = AddMenu("View");
  N7 = N5->Add("File path");
  N7->SetEnabled(false);
  N7->OnClick = [this] { N7Click(); };
  About1 = AddMenu("About");
  Version1 = About1->Add("Version");
  Version1->OnClick = [this] { Version1Click(); };

  // The commands added to the menus, after the first ones.
  N2->SetShortCuts({"Ctrl+O"});
  N3->SetShortCuts({"Ctrl+S"});
  N1->AddSeparator();
  Import1 = N1->Add("Import...");
  Import1->OnClick = [this] { Import1Click(); };
  Export1 = N1->Add("Export...");
  Export1->SetEnabled(false);
  Export1->OnClick = [this] { Export1Click(); };
  N1->AddSeparator();
  Quit1 = N1->Add("Quit");
  Quit1->SetShortCuts({"Ctrl+Q"});
  Quit1->OnClick = [this] { Quit1Click(); };
  N4->AddSeparator();
  Undo1 = N4->Add("Undo");
  Undo1->SetShortCuts({"Ctrl+Z"});
  Undo1->OnClick = [this] { Undo1Click(); };
  Redo1 = N4->Add("Redo");
  Redo1->SetShortCuts({"Ctrl+Shift+Z", "Ctrl+Y"});
  Redo1->OnClick = [this] { Redo1Click(); };
  Undo1->SetEnabled(false);
  Redo1->SetEnabled(false);
  SnapToFileColours1 = N4->Add("Snap to file colours");
  SnapToFileColours1->SetEnabled(false);
  SnapToFileColours1->OnClick = [this] { SnapToFileColours1Click(); };
  N4->AddSeparator();
  GradientRgb1 = N4->Add("Gradient (RGB)");
  GradientRgb1->SetShortCuts({"Ctrl+G"});
  GradientRgb1->OnClick = [this] { GradientRgb1Click(); };
  GradientPerceptual1 = N4->Add("Gradient (perceptual)");
  GradientPerceptual1->SetShortCuts({"Ctrl+Shift+G"});
  GradientPerceptual1->OnClick = [this] { GradientPerceptual1Click(); };
  SortByLightness1 = N4->Add("Sort by lightness");
  SortByLightness1->OnClick = [this] { SortByLightness1Click(); };
  SortByHue1 = N4->Add("Sort by hue");
  SortByHue1->OnClick = [this] { SortByHue1Click(); };
  Reverse1 = N4->Add("Reverse");
  Reverse1->OnClick = [this] { Reverse1Click(); };
  Swap1 = N4->Add("Swap");
  Swap1->OnClick = [this] { Swap1Click(); };
  SelectDuplicates1 = N4->Add("Select duplicates");
  SelectDuplicates1->OnClick = [this] { SelectDuplicates1Click(); };
  N4->AddSeparator();
  Copy1 = N4->Add("Copy");
  Copy1->SetShortCuts({"Ctrl+C"});
  Copy1->OnClick = [this] { Copy1Click(); };
  Paste1 = N4->Add("Paste");
  Paste1->SetShortCuts({"Ctrl+V"});
  Paste1->OnClick = [this] { Paste1Click(); };
  for (TMenuItem* item : {GradientRgb1, GradientPerceptual1, SortByLightness1, SortByHue1, Reverse1,
                          Swap1, SelectDuplicates1, Copy1, Paste1}) {
    item->SetEnabled(false);
  }

  OpenDialog1.Filter = "palette file (*.col, *.pl)|*.col;*.pl";
  SaveDialog1.DefaultExt = "col";
  SaveDialog1.Filter = "palette file (*.col)|*.col|palette file (*.pl)|*.pl";
  ColorDialog1.FirstCustomColor = 0x101010;
  ImportDialog.Filter = ImportFilter();
  ExportDialog.Filter = ExportFilter();

  FormCreate();
}

void TForm1::FormCreate() {
  SelectNext = true;
  PaletteShown = false;
  ChannelToggle = false;
  CaptionShowsPath = false;
}

// File/Open. The path, caption and title name the new file before it is read, so a file
// that fails to read is named in the error box while the old palette stays on screen.
void TForm1::N2Click() {
  if (!OpenDialog1.Execute()) return;
  OpenOwnPalette(OpenDialog1.FileName);
}

// File/Save writes the working palette, never a preview that was not applied.
void TForm1::N3Click() {
  if (!PaletteShown) return;
  if (!SaveDialog1.Execute()) return;
  WritePaletteFile(SaveDialog1.FileName, WorkingPalette);
}

// View/File path. The menu item names what it will show next.
void TForm1::N7Click() {
  if (!PaletteShown) return;
  if (CaptionShowsPath) {
    SetCaption(CaptionPrefix + ExtractName(CurrentPath));
    CaptionShowsPath = false;
    N7->SetCaption("File path");
  } else {
    SetCaption(CaptionPrefix + CurrentPath);
    CaptionShowsPath = true;
    N7->SetCaption("File name");
  }
}

// The highlight pass: enables the group commands for two or more ticked entries and borders
// every ticked swatch. It reads each swatch's colour back from the image, so it highlights
// whichever palette was drawn last, a preview included.
void TForm1::CheckListBox1ClickCheck() {
  const std::vector<bool> ticked = CheckListBox1->Checks();
  const auto tickedCount = std::count(ticked.begin(), ticked.end(), true);
  Button2->SetEnabled(tickedCount > 1);
  Button3->SetEnabled(tickedCount > 1);
  UpdateEditItems();

  TCanvas& canvas = Image1->Canvas();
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
void TForm1::Image1MouseDown(TMouseButton button, int x, int y) {
  LastMouseX = x;
  LastMouseY = y;
  if (!PaletteShown) return;
  const std::int32_t i = CellIndex(x, y);
  if (!IsEntry(i)) return;
  FocusedEntry = i;  // the keyboard carries on from the entry last pointed at
  ShowFocusedEntry();
  if (button == TMouseButton::Right) ShowEntryBytes(i);
}

void TForm1::Image1Click() {
  if (!PaletteShown) return;
  const std::int32_t i = CellIndex(LastMouseX, LastMouseY);
  if (!IsEntry(i)) return;
  CheckListBox1->SetChecked(i, !CheckListBox1->Checked(i));
  Form1->CheckListBox1ClickCheck();
}

// Edits the entry under the press that began the double click.
void TForm1::Image1DblClick() {
  if (!PaletteShown) return;
  const std::int32_t i = CellIndex(LastMouseX, LastMouseY);
  if (!IsEntry(i)) return;
  EditEntry(i);
}

// Select all / Deselect all. The caption and SelectNext change here only, so after a redraw
// the button may read "Deselect all" with nothing ticked.
void TForm1::Button1Click() {
  if (!PaletteShown) return;
  const bool tick = SelectNext;
  Button1->SetCaption(tick ? "Deselect all" : "Select all");
  SelectNext = !tick;
  std::array<bool, PaletteSize> checks;
  checks.fill(tick);
  CheckListBox1->SetChecks(checks);
  Form1->CheckListBox1ClickCheck();
}

// One color. The dialog opens with the colour it last had.
void TForm1::Button2Click() {
  if (!ColorDialog1.Execute()) return;
  const TPalette before = WorkingPalette;
  for (int i = 0; i < PaletteSize; ++i) {
    if (CheckListBox1->Checked(i)) WorkingPalette[i] = ColorDialog1.Color;
  }
  RecordStep("One color", before);
  DrawPalette(WorkingPalette);
}

// Edit/Cancel all: back to the colours of the last File/Open.
void TForm1::N6Click() {
  if (!PaletteShown) return;
  const TPalette before = WorkingPalette;
  DrawPalette(LoadedPalette);
  WorkingPalette = LoadedPalette;
  RecordStep("Cancel all", before);
}

// Change RGB channels: opens the panel, or closes it as Cancel does when it is open.
void TForm1::Button3Click() {
  PreviewPalette = WorkingPalette;
  if (ChannelToggle) {
    Button5Click();
    return;
  }
  ChannelToggle = true;
  Panel1->SetVisible(true);
  Button4->SetVisible(true);
  Button4->SetEnabled(false);
  for (TUpDown* upDown : {UpDown1, UpDown2, UpDown3}) upDown->SetPosition(0);
  UpdateEditItems();
}

void TForm1::UpDown1ChangingEx(bool& allowChange, int newValue, TUpDownDirection) {
  allowChange = true;
  PreviewChannelStep(&TRgbBytes::Red, LabeledEdit1, UpDown1, newValue);
}

void TForm1::UpDown2ChangingEx(bool& allowChange, int newValue, TUpDownDirection) {
  allowChange = true;
  PreviewChannelStep(&TRgbBytes::Green, LabeledEdit2, UpDown2, newValue);
}

void TForm1::UpDown3ChangingEx(bool& allowChange, int newValue, TUpDownDirection) {
  allowChange = true;
  PreviewChannelStep(&TRgbBytes::Blue, LabeledEdit3, UpDown3, newValue);
}

// Apply: the preview becomes the working palette. Apply stays in sight, disabled, until the
// next step.
void TForm1::Button4Click() {
  Panel1->SetVisible(false);
  Button4->SetEnabled(false);
  ChannelToggle = false;
  const TPalette before = WorkingPalette;
  WorkingPalette = PreviewPalette;
  RecordStep("Change RGB channels", before);
  DrawPalette(PreviewPalette);
}

// Cancel: the preview is dropped and the working palette shown again.
void TForm1::Button5Click() {
  Panel1->SetVisible(false);
  Button4->SetEnabled(false);
  Button4->SetVisible(false);
  ChannelToggle = false;
  DrawPalette(WorkingPalette);
}

// About/Version: a further About window each time, alongside the main window.
void TForm1::Version1Click() {
  AboutBox = new TAboutBox(this);
  AboutBox->Show();
}

// File/Import: a palette in any format the program reads, loaded as File/Open loads one.
void TForm1::Import1Click() {
  if (!ImportDialog.Execute()) return;
  ImportPalette(ImportDialog.FileName);
}

// File/Export: the working palette, never a preview, in the format whose filter was chosen;
// a name without an extension gets the format's.
void TForm1::Export1Click() {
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
void TForm1::FormDropFiles(const std::vector<std::string>& paths) {
  if (!paths.empty()) OpenAnyPalette(paths.front());
}

// tinvar FILE: the file opens at start.
void TForm1::OpenFromCommandLine(const std::string& path) {
  OpenAnyPalette(path);
}

// File/Quit closes the window, which ends the program; nothing is asked, as before.
void TForm1::Quit1Click() {
  Close();
}

// Edit/Undo takes back the last step.
void TForm1::Undo1Click() {
  if (Panel1->Visible()) return;
  ShowHistoryStep(History.Undo());
}

// Edit/Redo does the step taken back last again.
void TForm1::Redo1Click() {
  if (Panel1->Visible()) return;
  ShowHistoryStep(History.Redo());
}

// Edit/Snap to file colours: every entry becomes what saving it keeps, so the screen shows
// exactly what the file will hold.
void TForm1::SnapToFileColours1Click() {
  if (!PaletteShown) return;
  const TPalette before = WorkingPalette;
  for (TColor& color : WorkingPalette) color = FileColor(color);
  RecordStep("Snap to file colours", before);
  DrawPalette(WorkingPalette);
}

// The hint over a swatch tells the entry's colour and its file bytes.
void TForm1::Image1MouseMove(int x, int y) {
  const std::int32_t i = CellIndex(x, y);
  Image1->SetHint(PaletteShown && IsEntry(i) ? EntryHint(i, WorkingPalette[i]) : "");
}

// The keyboard on the swatch grid: the arrows, Home and End move the focus frame; Space
// ticks as a click does, Enter edits as a double click does, Shift+F10 or the Menu key tells
// the file bytes as a right click does. Other keys, Tab among them, go on to the window.
void TForm1::Image1KeyDown(TKey key, TShiftState shift, bool& handled) {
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
      CheckListBox1->SetChecked(FocusedEntry, !CheckListBox1->Checked(FocusedEntry));
      CheckListBox1ClickCheck();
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

void TForm1::GradientRgb1Click() {
  OperateOnTicked("Gradient (RGB)", 3, GradientRgb);
}

void TForm1::GradientPerceptual1Click() {
  OperateOnTicked("Gradient (perceptual)", 3, GradientPerceptual);
}

void TForm1::SortByLightness1Click() {
  OperateOnTicked("Sort by lightness", 2, SortByLightness);
}

void TForm1::SortByHue1Click() {
  OperateOnTicked("Sort by hue", 2, SortByHue);
}

void TForm1::Reverse1Click() {
  OperateOnTicked("Reverse", 2, ReverseEntries);
}

void TForm1::Swap1Click() {
  if (ChosenEntries(CheckListBox1->Checks()).size() != 2) return;
  OperateOnTicked("Swap", 2, ReverseEntries);
}

// Ticks the entries that the file cannot tell apart from an earlier one, and only those.
void TForm1::SelectDuplicates1Click() {
  if (!PaletteShown) return;
  const std::vector<bool> duplicates = DuplicateEntries(WorkingPalette);
  std::array<bool, PaletteSize> ticks{};
  std::copy(duplicates.begin(), duplicates.end(), ticks.begin());
  CheckListBox1->SetChecks(ticks);
  CheckListBox1ClickCheck();
}

// Copies the ticked entries' colours, or the focused entry's when none is ticked, as text;
// a single colour also goes as a colour that other programs take.
void TForm1::Copy1Click() {
  if (!PaletteShown) return;
  std::vector<int> entries = ChosenEntries(CheckListBox1->Checks());
  if (entries.empty()) entries.push_back(FocusedEntry);
  std::vector<TColor> colours;
  for (const int i : entries) colours.push_back(WorkingPalette[i]);
  SetClipboardText(ColoursAsText(colours),
                   colours.size() == 1 ? std::optional(colours.front()) : std::nullopt);
}

// Pastes colours from the clipboard's text into the ticked entries in index order, or from
// the focused entry on when none is ticked. Text with anything but colours changes nothing.
void TForm1::Paste1Click() {
  if (!PaletteShown || Panel1->Visible()) return;
  const std::vector<TColor> colours = ColoursFromText(ClipboardText());
  std::vector<int> entries = ChosenEntries(CheckListBox1->Checks());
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
void TForm1::Image1DropColor(int x, int y, TColor color) {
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
  Form1->CheckListBox1->Assign(lines);

  TCanvas& canvas = Form1->Image1->Canvas();
  for (int i = 0; i < PaletteSize; ++i) {
    canvas.Brush.Color = palette[i];
    canvas.FillRect(CellRect(i));
  }
  PaletteShown = true;
  UpdateEditItems();  // the added Edit commands follow the ticks, which are gone
}
