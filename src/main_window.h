// Tinvar's main window: its controls, and the handlers that turn their events into commands
// of the palette document.
//
// The window keeps no palette of its own. The document holds the state and every command;
// the window hears from it (TDocumentObserver) what changed and draws that: the list's lines
// and the swatches of a redraw, the list's ticks, the highlight borders, the enabled
// commands, the caption and the keyboard's focus frame.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "about_window.h"
#include "compare_window.h"
#include "core/document/palette_document.h"
#include "framework/check_list.h"
#include "framework/dialogs.h"
#include "framework/forms.h"
#include "framework/image.h"
#include "picture_commands.h"
#include "picture_window.h"
#include "recent_menu.h"
#include "swatch_grid.h"

class TMainWindow : public TForm, private TDocumentObserver {
 public:
  TMainWindow();
  ~TMainWindow() override;

  TPaletteDocument& Document() { return Doc; }

  // The background of the swatch image and the list.
  static constexpr TColor Cream = TSwatchGrid::Cream;

  TImage* SwatchGrid;
  TCheckListBox* EntryList;
  TButton* SelectAllButton;
  TButton* OneColorButton;
  TButton* ChannelButton;
  TButton* ApplyButton;
  TPanel* ChannelPanel;
  TLabeledEdit* RedPercentEdit;
  TUpDown* RedUpDown;
  TLabeledEdit* GreenPercentEdit;
  TUpDown* GreenUpDown;
  TLabeledEdit* BluePercentEdit;
  TUpDown* BlueUpDown;
  TButton* ChannelCancelButton;
  TLabel* VisionStatus;  // "Simulating protanopia", or nothing
  // The machine and the words the palette is in, whenever they are not the program's own.
  TLabel* WordsStatus;

  TMenu* FileMenu;
  TMenuItem* OpenItem;
  TMenuItem* SaveItem;
  TMenu* EditMenu;
  TMenuItem* CancelAllItem;
  TMenu* ViewMenu;
  TMenuItem* FilePathItem;
  TMenu* EncodingMenu;
  // The items of how the palette is seen, each group in the order of its ViewChoices.
  std::vector<TMenuItem*> EncodingItems;
  TMenuItem* FileColoursItem;
  std::vector<TMenuItem*> VisionItems;
  TMenuItem* SelectConfusableItem;
  TMenuItem* SelectBankItem;
  TMenuItem* LockBankItem;            // checked while the focused entry's bank is locked
  std::vector<TMenuItem*> BankItems;  // the common layouts, then Other...
  TMenuItem* ReserveZeroItem;
  std::vector<TMenuItem*> TileItems;
  std::vector<TMenuItem*> LevelsItems;
  std::vector<TMenuItem*> MachineItems;
  TMenu* AboutMenu;
  TMenuItem* VersionItem;
  TMenuItem* NewItem;
  TMenuItem* ImportItem;
  TMenuItem* ExportItem;
  TMenu* OpenRecentMenu;
  TMenuItem* CompareItem;
  TMenuItem* SelectDifferencesItem;
  TMenuItem* TakeFromOtherItem;
  TMenuItem* ExportPictureItem;
  TMenuItem* ExportForMachineItem;
  TMenuItem* SelectUnusedItem;
  TMenuItem* PaletteFromPictureItem;
  TMenuItem* ImagePreviewItem;
  // How the palette is seen, as the settings read at start keep it.
  TMachineView ViewKept;
  TMenuItem* QuitItem;
  TMenuItem* UndoItem;
  TMenuItem* RedoItem;
  TMenuItem* SnapItem;
  TMenuItem* GradientRgbItem;
  TMenuItem* GradientPerceptualItem;
  TMenuItem* SortByLightnessItem;
  TMenuItem* SortByHueItem;
  TMenuItem* ReverseItem;
  TMenuItem* SwapItem;
  TMenuItem* SelectDuplicatesItem;
  TMenuItem* CopyItem;
  TMenuItem* PasteItem;

  TOpenDialog OpenDialog;
  TSaveDialog SaveDialog;
  TColorDialog ColorDialog;
  TOpenDialog ImportDialog;
  TSaveDialog ExportDialog;
  TOpenDialog CompareDialog;

  // The About window last opened; no window once it has closed.
  TFormRef<TAboutWindow> LatestAbout;
  // The Compare window, while it is open.
  TFormRef<TCompareWindow> CompareView;
  // The Image preview, while it is open.
  TFormRef<TPictureWindow> PreviewView;
  // The commands on its picture, which the menus are wired to.
  TPictureCommandSet Pictures{*this, Doc, PreviewView};
  // Where the last press on the swatch grid was; clicks and double clicks use it.
  int LastPressX = 0;
  int LastPressY = 0;

  void OpenClick();
  void SaveClick();
  // File/New: a palette of black entries on the machine chosen.
  void NewClick();
  // View/Machine: another machine's words, with a palette shown, convert its colours or read
  // its file again in them, as the user chooses.
  void ChooseMachine(const TMachineView& view);
  void EntryListClickCheck();
  void SwatchGridMouseDown(TMouseButton button, int x, int y);
  void SwatchGridClick();
  void SwatchGridDblClick();
  void OneColorClick();
  void ChannelClick();
  void VersionClick();
  void ImportClick();
  void ExportClick();
  void UndoClick();
  void RedoClick();
  void SwatchGridMouseMove(int x, int y);
  void SwatchGridKeyDown(TKey key, TShiftState shift, bool& handled);
  void CopyClick();
  void PasteClick();
  void SwatchGridDropColor(int x, int y, TColor color);
  void FormDropFiles(const std::vector<std::string>& paths);
  void OpenFromCommandLine(const std::string& path);
  // File/Open Recent: the palettes opened, imported or saved last, newest first.
  const std::vector<std::string>& RecentFiles() const { return Recent->Files(); }
  TMenuItem* ClearRecentItem() const { return Recent->ClearItem(); }
  void OpenRecent(const std::string& path);
  void CompareClick();
  void SelectConfusableClick();
  void ChecksFollowing(const std::function<void()>& choice);
  // A choice of how the palette is seen, as an item of menu (a radio item, or a check).
  TMenuItem* AddViewChoice(TMenu* menu, const TViewChoice& choice, bool radio,
                           bool machine = false);
  std::vector<TMenuItem*> AddViewChoices(TMenu* menu, TViewGroup group);
  void OtherBanksClick();

 private:
  void CreateControls();
  void CreateMenus();
  void EditEntry(int entry);
  // Asks before unsaved edits are lost; true when the command may go on.
  bool MayDiscardEdits();
  // File/Save's dialog and save; false when the user cancelled it.
  bool SaveWorkingPalette();
  void PreviewChannelStep(TChannel channel, TLabeledEdit* box, TUpDown* upDown, int newValue);
  void ShowNote(const std::string& note);

  // What the document tells.
  void Cleared() override;
  void PaletteDrawn(const TEntrySet& changed) override;
  void TicksChanged() override;
  void Highlighted() override;
  void CommandsChanged() override;
  void NameChanged() override;
  void FocusChanged() override;
  void ComparisonChanged() override;
  void PictureChanged() override;
  // Reads a file with read, in the words the user named for it: the list of recent files
  // keeps them. A file that fails to read is told under its name; then the window names
  // again the file it holds. A picture of too many colours to be a palette is offered to
  // make the palette from.
  void ReadNamed(const std::string& path,
                 const std::function<std::string(const TEntryEncoding&)>& read);
  // The words to keep with a file just read or saved: none for the program's own.
  std::string WordsKept() const;

  TPaletteDocument Doc;
  // File/Open Recent.
  std::optional<TRecentMenu> Recent;
  // The states the controls show now.
  std::optional<TCommandStates> Applied;
  // Each menu item enabled by a command's state, with the state it follows.
  std::vector<std::pair<TMenuItem*, bool TCommandStates::*>> EnabledBy;
  // What the swatch image shows, painted from the document.
  std::optional<TSwatchGrid> Swatches;
  // Each item of View's choices with the rule of its check.
  std::vector<std::pair<TMenuItem*, std::function<bool(const TMachineView&)>>> ViewChecks;
};
