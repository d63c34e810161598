// How the main window is laid out: its controls, their places and texts, its dialogs and
// menus, and which handler or document command each event goes to.
#include <tuple>

#include "core/formats/formats.h"
#include "main_window.h"

namespace {

// A face narrow enough that "№255; 255 255 255" reads whole in a sixth of the list.
const std::string ListFont = "DejaVu Sans Condensed";
// Smaller than the item height of 13 given to the list below, so a line of text fits its row. A
// larger font needs a larger item height, and must still fit a column of about 129, which is 776
// divided by 6.
constexpr int ListFontHeight = 11;

}  // namespace

// Rectangles are left, top, width and height. The swatch image at {8, 8, 514, 130} thus ends at
// 522 across and 138 down, which leaves a gap of 6 before the buttons at 528 and before the list
// at 144. Widening or moving one control means checking its neighbours by the same sums.
void TMainWindow::CreateControls() {
  TWinControl* client = this;

  SwatchGrid = new TImage(client, {8, 8, 514, 130});
  // The grid paints on the image, so it can be made only once the image exists. Until this line
  // has run Swatches is empty, and nothing may draw through it.
  Swatches.emplace(SwatchGrid, Doc);
  // Press and move events bring a position, but the click and double click events below bring
  // none.
  SwatchGrid->OnMouseDown = [this](TMouseButton button, int x, int y) {
    SwatchGridMouseDown(button, x, y);
  };
  SwatchGrid->OnClick = [this] { SwatchGridClick(); };
  SwatchGrid->OnDblClick = [this] { SwatchGridDblClick(); };
  SwatchGrid->OnMouseMove = [this](int x, int y) { SwatchGridMouseMove(x, y); };
  // The flag is passed on by reference, so that what SwatchGridKeyDown sets in it gets back to the
  // caller of the event.
  SwatchGrid->OnKeyDown = [this](TKey key, TShiftState shift, bool& handled) {
    SwatchGridKeyDown(key, shift, handled);
  };
  SwatchGrid->SetTabStop(true);
  // Files are taken by the whole window wherever they land, while a dropped colour is taken by the
  // swatch image alone, with the point where it fell.
  SetAcceptFiles(true);
  OnDropFiles = [this](const std::vector<std::string>& paths) { FormDropFiles(paths); };
  SwatchGrid->SetOnDropColor(
      [this](int x, int y, TColor color) { SwatchGridDropColor(x, y, color); });

  // As wide as the client area leaves beside its left margin and an equal one on the right, so
  // that all six columns read whole with no scroll bar.
  EntryList = new TCheckListBox(client, {5, 144, 776, 407});
  EntryList->SetColor(Cream);
  EntryList->SetItemHeight(13);
  EntryList->SetColumns(6);
  EntryList->SetIntegralHeight();
  EntryList->OnClickCheck = [this] { EntryListClickCheck(); };
  // Three-digit values must read whole in a sixth of the list's width.
  EntryList->SetFont(ListFont, ListFontHeight);
  // The index of the line is handed over as the index of the entry, so line i of the list must
  // stand for entry i. The text is asked for at the time of the hint and so follows later edits.
  EntryList->OnLineHint = [this](int i) { return Doc.EntryHintText(i); };

  SelectAllButton = new TButton(client, "Select all", {528, 8, 97, 25});
  // The buttons start disabled, and the EnabledBy table filled in CreateMenus holds menu items
  // only, so a button's enabling has to be set apart from that table.
  SelectAllButton->SetEnabled(false);
  SelectAllButton->OnClick = [this] { Doc.SelectAll(); };
  OneColorButton = new TButton(client, "One color", {528, 40, 97, 25});
  OneColorButton->SetEnabled(false);
  OneColorButton->OnClick = [this] { OneColorClick(); };
  ChannelButton = new TButton(client, "Change RGB channels", {528, 72, 97, 41});
  ChannelButton->WrapCaption();
  ChannelButton->SetEnabled(false);
  ChannelButton->OnClick = [this] { ChannelClick(); };
  ApplyButton = new TButton(client, "Apply", {528, 118, 97, 18});
  ApplyButton->SetEnabled(false);
  // Apply is a child of the window and not of the channel panel, so hiding or showing the panel
  // leaves it as it was. The two have to be switched separately.
  ApplyButton->SetVisible(false);
  ApplyButton->OnClick = [this] { Doc.ApplyChannels(); };

  // While a colour vision is simulated the window says so, in the room beside the buttons
  // (the channel panel, when open, covers it).
  VisionStatus = new TLabel(client, {634, 120, 145, 16});
  // It reaches from 72 down to 118, just above the vision label at 120, so both texts can show at
  // once. Wrapping lets longer words use that height.
  WordsStatus = new TLabel(client, {634, 72, 145, 46});
  WordsStatus->SetWordWrap(true);
  // Children are placed from the panel's own corner: the red box at {8, 24} stands at {640, 24} in
  // the window. Each box is 65 wide from 8, so its up-down begins at 73, and both end at 88, short
  // of the Cancel button at 96.
  ChannelPanel = new TPanel(client, {632, 0, 145, 143});
  ChannelPanel->SetVisible(false);
  RedPercentEdit = new TLabeledEdit(ChannelPanel, "RED in %", {8, 24, 65, 19});
  RedUpDown = new TUpDown(ChannelPanel, {73, 24, 15, 19});
  GreenPercentEdit = new TLabeledEdit(ChannelPanel, "GREEN in %", {8, 70, 65, 19});
  GreenUpDown = new TUpDown(ChannelPanel, {73, 70, 15, 19});
  BluePercentEdit = new TLabeledEdit(ChannelPanel, "BLUE in %", {8, 112, 65, 19});
  BlueUpDown = new TUpDown(ChannelPanel, {73, 112, 15, 19});
  for (auto [edit, upDown] :
       {std::pair{RedPercentEdit, RedUpDown}, std::pair{GreenPercentEdit, GreenUpDown},
        std::pair{BluePercentEdit, BlueUpDown}}) {
    // The range is signed, so the arrows can step a channel's percentage below zero as well as
    // above it.
    upDown->SetRange(-100, 100);
    upDown->Associate(edit);
  }
  // A step of an up-down previews its channel.
  for (auto [edit, upDown, channel] : {std::tuple{RedPercentEdit, RedUpDown, TChannel::Red},
                                       std::tuple{GreenPercentEdit, GreenUpDown, TChannel::Green},
                                       std::tuple{BluePercentEdit, BlueUpDown, TChannel::Blue}}) {
    // The controls and the channel are captured by value, because the tuples of the loop are gone
    // when the event comes. The step's new value is passed on as given, since the event asks for
    // leave before the change is made. Leave is always granted, and the direction of the step is
    // not used.
    upDown->OnChangingEx = [this, edit, upDown, channel](bool& allow, int value, auto) {
      allow = true;
      PreviewChannelStep(channel, edit, upDown, value);
    };
  }
  ChannelCancelButton = new TButton(ChannelPanel, "Cancel", {96, 56, 40, 25});
  ChannelCancelButton->OnClick = [this] { Doc.CancelChannels(); };

  OpenDialog.Filter = "palette file (*.col, *.pl)|*.col;*.pl";
  SaveDialog.DefaultExt = "col";
  // Two separate filters, where the Open dialog has one for both extensions: when saving, the user
  // picks a single kind.
  SaveDialog.Filter = "palette file (*.col)|*.col|palette file (*.pl)|*.pl";
  ColorDialog.FirstCustomColor = 0x101010;
  ImportDialog.Filter = ImportDialogFilter();
  ExportDialog.Filter = ExportDialogFilter();
  // Comparing takes the same filter as importing, so the two dialogs offer the same kinds of file.
  CompareDialog.Filter = ImportDialogFilter();
}

// Every choice of how the palette is seen has one handler: the document takes the view the
// choice makes of its own, and the checks follow.
TMenuItem* TMainWindow::AddViewChoice(TMenu* menu, const TViewChoice& choice, bool radio,
                                      bool machine) {
  TMenuItem* item = radio ? menu->AddRadioItem(choice.Caption) : menu->AddCheckItem(choice.Caption);
  // The function is copied into the handler, since the choice passed in may be a temporary that
  // ends with this call, while the item is clicked much later.
  item->OnClick = [this, chosen = choice.Chosen, machine] {
    ChecksFollowing([&] {
      // The new view is worked out from the document's view at the moment of the click, so it
      // starts from whatever other choices were made since the menu was built. A machine goes
      // through ChooseMachine because a palette already shown may have to be converted or read
      // again, which the user decides.
      if (machine) return ChooseMachine(chosen(Doc.View()));
      Doc.SetView(chosen(Doc.View()));
    });
  };
  // The rule is stored with the item so that its check can be worked out from a view, rather than
  // from which item was clicked last.
  ViewChecks.emplace_back(item, choice.Checked);
  return item;
}

// Every item made here is a radio item, and the result keeps the order of ViewChoices, so index i
// is the group's choice i. Only the Machine group gets the handler that asks the user.
std::vector<TMenuItem*> TMainWindow::AddViewChoices(TMenu* menu, TViewGroup group) {
  std::vector<TMenuItem*> items;
  for (const TViewChoice& choice : ViewChoices(group)) {
    items.push_back(AddViewChoice(menu, choice, true, group == TViewGroup::Machine));
  }
  return items;
}

// Items are appended, so the order of these lines is the order in the menus, and moving a line
// moves its item. An item whose enabling depends on the document also needs a row in the table at
// the end.
void TMainWindow::CreateMenus() {
  const auto item = [](TMenu* menu, const std::string& caption, std::function<void()> onClick,
                       std::vector<std::string> keys = {}) {
    TMenuItem* added = menu->Add(caption);
    added->OnClick = std::move(onClick);
    if (!keys.empty()) added->SetShortCuts(keys);
    return added;
  };
  // Makes a handler for one operation. The operation is copied into it, as the parameter is gone
  // once this returns.
  const auto operation = [this](TOperation op) { return [this, op] { Doc.Operate(op); }; };

  // Alt and the first letter opens each menu, and F10 the first, as on the desktop; the
  // captions read as they always have.
  FileMenu = AddMenu("File", 'F');
  OpenItem = item(FileMenu, "Open", [this] { OpenClick(); }, {"Ctrl+O"});
  SaveItem = item(FileMenu, "Save", [this] { SaveClick(); }, {"Ctrl+S"});
  EditMenu = AddMenu("Edit", 'E');
  // Goes straight to the document, with no redraw here: the window hears of the result through its
  // observer methods.
  CancelAllItem = item(EditMenu, "Cancel all", [this] { Doc.CancelAll(); });
  ViewMenu = AddMenu("View", 'V');
  FilePathItem = item(ViewMenu, "File path", [this] { Doc.ToggleCaptionPath(); });
  AboutMenu = AddMenu("About", 'A');
  SetMenuKey("F10");
  VersionItem = item(AboutMenu, "Version", [this] { VersionClick(); });

  // The commands added to the menus, after the first ones.
  FileMenu->AddSeparator();
  NewItem = item(FileMenu, "New", [this] { NewClick(); }, {"Ctrl+N"});
  ImportItem = item(FileMenu, "Import...", [this] { ImportClick(); });
  ExportItem = item(FileMenu, "Export...", [this] { ExportClick(); });
  // Left empty here, as its lines are the recent files, which Recent keeps.
  OpenRecentMenu = FileMenu->AddSubmenu("Open Recent");
  CompareItem = item(FileMenu, "Compare with...", [this] { CompareClick(); }, {"Ctrl+Shift+C"});
  ExportPictureItem =
      item(FileMenu, "Export picture...", [this] { Pictures.ExportPicture(); }, {"Ctrl+Shift+E"});
  ExportForMachineItem = item(FileMenu, "Export for the machine...",
                              [this] { Pictures.ExportForMachine(); }, {"Ctrl+Shift+M"});
  FileMenu->AddSeparator();
  QuitItem = item(FileMenu, "Quit", [this] { Close(); }, {"Ctrl+Q"});
  EditMenu->AddSeparator();
  UndoItem = item(EditMenu, "Undo", [this] { UndoClick(); }, {"Ctrl+Z"});
  RedoItem = item(EditMenu, "Redo", [this] { RedoClick(); }, {"Ctrl+Shift+Z", "Ctrl+Y"});
  SnapItem = item(EditMenu, "Snap to file colours", [this] { Doc.Snap(); });
  EditMenu->AddSeparator();
  GradientRgbItem =
      item(EditMenu, "Gradient (RGB)", operation(TOperation::GradientRgb), {"Ctrl+G"});
  GradientPerceptualItem = item(EditMenu, "Gradient (perceptual)",
                                operation(TOperation::GradientPerceptual), {"Ctrl+Shift+G"});
  SortByLightnessItem = item(EditMenu, "Sort by lightness", operation(TOperation::SortByLightness));
  SortByHueItem = item(EditMenu, "Sort by hue", operation(TOperation::SortByHue));
  ReverseItem = item(EditMenu, "Reverse", operation(TOperation::Reverse));
  SwapItem = item(EditMenu, "Swap", operation(TOperation::Swap));
  SelectDuplicatesItem = item(EditMenu, "Select duplicates", [this] { Doc.SelectDuplicates(); });
  EditMenu->AddSeparator();
  CopyItem = item(EditMenu, "Copy", [this] { CopyClick(); }, {"Ctrl+C"});
  PasteItem = item(EditMenu, "Paste", [this] { PasteClick(); }, {"Ctrl+V"});
  EditMenu->AddSeparator();
  SelectDifferencesItem = item(EditMenu, "Select differences", [this] { Doc.SelectDifferences(); });
  TakeFromOtherItem = item(EditMenu, "Take from the other", [this] { Doc.TakeFromOther(); });
  EditMenu->AddSeparator();
  SelectUnusedItem = item(EditMenu, "Select unused", [this] { Pictures.SelectUnused(); });
  PaletteFromPictureItem = item(EditMenu, "Palette from picture...",
                                [this] { Pictures.PaletteFromPicture(); }, {"Ctrl+Shift+P"});
  SelectConfusableItem =
      item(EditMenu, "Select confusable...", [this] { SelectConfusableClick(); });
  ViewMenu->AddSeparator();
  EncodingMenu = ViewMenu->AddSubmenu("Encoding");
  EncodingItems = AddViewChoices(EncodingMenu, TViewGroup::Encoding);
  FileColoursItem = AddViewChoice(ViewMenu, FileColoursChoice(), false);
  ViewMenu->AddSeparator();
  ImagePreviewItem =
      item(ViewMenu, "Image preview...", [this] { Pictures.ImagePreview(); }, {"Ctrl+I"});
  ViewMenu->AddSeparator();
  VisionItems = AddViewChoices(ViewMenu->AddSubmenu("Simulate colour vision"), TViewGroup::Vision);
  // Made after items of the View menu, yet appended to Edit, so the bank commands stand right
  // after "Select confusable..." there.
  SelectBankItem = item(EditMenu, "Select bank", [this] { Doc.SelectBank(); }, {"Ctrl+B"});
  LockBankItem = EditMenu->AddCheckItem("Lock bank");
  LockBankItem->SetShortCuts({"Ctrl+L"});
  // The lock is no view choice and has no rule in ViewChecks, but it runs through ChecksFollowing
  // as the choices do.
  LockBankItem->OnClick = [this] { ChecksFollowing([this] { Doc.ToggleBankLock(); }); };
  ViewMenu->AddSeparator();
  TMenu* banksMenu = ViewMenu->AddSubmenu("Banks");
  BankItems = AddViewChoices(banksMenu, TViewGroup::Banks);
  // This makes BankItems one longer than the group's choices, with "Other..." last. It has no rule
  // in ViewChecks, so its check has to be set apart from theirs.
  BankItems.push_back(banksMenu->AddRadioItem("Other..."));  // checked when none of those is
  BankItems.back()->OnClick = [this] { OtherBanksClick(); };
  banksMenu->AddSeparator();
  ReserveZeroItem = AddViewChoice(banksMenu, ReserveZeroChoice(), false);
  TileItems = AddViewChoices(ViewMenu->AddSubmenu("Tile size"), TViewGroup::Tile);
  LevelsItems = AddViewChoices(ViewMenu->AddSubmenu("Levels"), TViewGroup::Levels);
  MachineItems = AddViewChoices(ViewMenu->AddSubmenu("Machine"), TViewGroup::Machine);
  // Which of the states each item's enabling follows.
  for (TMenuItem* encoding : EncodingItems)
    EnabledBy.emplace_back(encoding, &TCommandStates::Encoding);
  // Several items may follow one state: both gradients follow Gradient, and Compare follows
  // Encoding like the encoding items added above. Items missing from the table, such as Open, New,
  // Import and Quit, are not enabled or disabled through it.
  EnabledBy.insert(EnabledBy.end(),
                   {
                       {SaveItem, &TCommandStates::Save},
                       {ExportItem, &TCommandStates::Export},
                       {CancelAllItem, &TCommandStates::CancelAll},
                       {FilePathItem, &TCommandStates::FilePath},
                       {UndoItem, &TCommandStates::Undo},
                       {RedoItem, &TCommandStates::Redo},
                       {SnapItem, &TCommandStates::Snap},
                       {GradientRgbItem, &TCommandStates::Gradient},
                       {GradientPerceptualItem, &TCommandStates::Gradient},
                       {SortByLightnessItem, &TCommandStates::Reorder},
                       {SortByHueItem, &TCommandStates::Reorder},
                       {ReverseItem, &TCommandStates::Reorder},
                       {SwapItem, &TCommandStates::Swap},
                       {SelectDuplicatesItem, &TCommandStates::SelectDuplicates},
                       {CopyItem, &TCommandStates::Copy},
                       {PasteItem, &TCommandStates::Paste},
                       {CompareItem, &TCommandStates::Encoding},
                       {SelectDifferencesItem, &TCommandStates::SelectDifferences},
                       {TakeFromOtherItem, &TCommandStates::TakeFromOther},
                       {ExportPictureItem, &TCommandStates::ExportPicture},
                       {ExportForMachineItem, &TCommandStates::ExportForMachine},
                       {SelectUnusedItem, &TCommandStates::SelectUnused},
                       {PaletteFromPictureItem, &TCommandStates::PaletteFromPicture},
                       {SelectConfusableItem, &TCommandStates::SelectConfusable},
                       {SelectBankItem, &TCommandStates::SelectBank},
                       {LockBankItem, &TCommandStates::SelectBank},
                       {ImagePreviewItem, &TCommandStates::ImagePreview},
                   });
  // Called directly to bring the new items in line with the document's states at the start. It
  // must stay last, because an item added to the table after it would miss this first pass.
  CommandsChanged();
}
