// Tinvar's main window: its controls, the program state every command shares, and the
// handler of every command.
//
// The state lives in the variables below for the whole run. File/Open reads a palette file
// into LoadedPalette and WorkingPalette; the editing commands change WorkingPalette (or
// PreviewPalette while the channel panel previews a change) and end with DrawPalette, which
// rebuilds the list and repaints the swatches; commands that tick entries end with the
// highlight pass, EntryListClickCheck. The list's tick marks are the selection.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/channel.h"
#include "core/palette_entry.h"
#include "core/palette_file.h"
#include "core/palette_view.h"
#include "core/undo_history.h"
#include "framework/check_list.h"
#include "framework/dialogs.h"
#include "framework/forms.h"
#include "framework/image.h"

class TMainWindow : public TForm {
 public:
  TMainWindow();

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

  TMenu* FileMenu;
  TMenuItem* OpenItem;
  TMenuItem* SaveItem;
  TMenu* EditMenu;
  TMenuItem* CancelAllItem;
  TMenu* ViewMenu;
  TMenuItem* FilePathItem;
  TMenu* AboutMenu;
  TMenuItem* VersionItem;
  TMenuItem* ImportItem;
  TMenuItem* ExportItem;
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

  void FormCreate();
  void OpenClick();
  void SaveClick();
  void FilePathClick();
  void EntryListClickCheck();
  void SwatchGridMouseDown(TMouseButton button, int x, int y);
  void SwatchGridClick();
  void SwatchGridDblClick();
  void SelectAllClick();
  void OneColorClick();
  void CancelAllClick();
  void ChannelClick();
  void RedUpDownChanging(bool& allowChange, int newValue, TUpDownDirection direction);
  void GreenUpDownChanging(bool& allowChange, int newValue, TUpDownDirection direction);
  void BlueUpDownChanging(bool& allowChange, int newValue, TUpDownDirection direction);
  void ApplyClick();
  void ChannelCancelClick();
  void VersionClick();
  void ImportClick();
  void ExportClick();
  void QuitClick();
  void UndoClick();
  void RedoClick();
  void SnapClick();
  void SwatchGridMouseMove(int x, int y);
  void SwatchGridKeyDown(TKey key, TShiftState shift, bool& handled);
  void GradientRgbClick();
  void GradientPerceptualClick();
  void SortByLightnessClick();
  void SortByHueClick();
  void ReverseClick();
  void SwapClick();
  void SelectDuplicatesClick();
  void CopyClick();
  void PasteClick();
  void SwatchGridDropColor(int x, int y, TColor color);
  void FormDropFiles(const std::vector<std::string>& paths);
  void OpenFromCommandLine(const std::string& path);
};

extern TMainWindow* MainForm;

// The program state.
extern std::string CurrentPath;
extern TPalette WorkingPalette;
extern TPalette LoadedPalette;
extern TPalette PreviewPalette;
extern TRawBytes RawFirst;
extern TRawBytes RawSecond;
extern bool SelectNext;
extern bool PaletteShown;
extern bool ChannelToggle;
extern bool CaptionShowsPath;
extern std::int32_t LastMouseX;
extern std::int32_t LastMouseY;
extern std::array<bool, PaletteSize> SavedChecks;
// The steps that Edit/Undo takes back and Edit/Redo does again.
extern TUndoHistory History;
// The entry the keyboard works on in the swatch grid.
extern int FocusedEntry;

// Rebuilds the list, unticked, and repaints every swatch from the palette.
void DrawPalette(TPalette palette);
