// Tinvar's main window: its controls, the program state every command shares, and the
// handler of every command.
//
// The state lives in the variables below for the whole run. File/Open reads a palette file
// into LoadedPalette and WorkingPalette; the editing commands change WorkingPalette (or
// PreviewPalette while the channel panel previews a change) and end with DrawPalette, which
// rebuilds the list and repaints the swatches; commands that tick entries end with the
// highlight pass, CheckListBox1ClickCheck. The list's tick marks are the selection.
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

class TForm1 : public TForm {
 public:
  TForm1();

  TImage* Image1;
  TCheckListBox* CheckListBox1;
  TButton* Button1;
  TButton* Button2;
  TButton* Button3;
  TButton* Button4;
  TPanel* Panel1;
  TLabeledEdit* LabeledEdit1;
  TUpDown* UpDown1;
  TLabeledEdit* LabeledEdit2;
  TUpDown* UpDown2;
  TLabeledEdit* LabeledEdit3;
  TUpDown* UpDown3;
  TButton* Button5;

  TMenu* N1;
  TMenuItem* N2;
  TMenuItem* N3;
  TMenu* N4;
  TMenuItem* N6;
  TMenu* N5;
  TMenuItem* N7;
  TMenu* About1;
  TMenuItem* Version1;
  TMenuItem* Import1;
  TMenuItem* Export1;
  TMenuItem* Quit1;
  TMenuItem* Undo1;
  TMenuItem* Redo1;
  TMenuItem* SnapToFileColours1;
  TMenuItem* GradientRgb1;
  TMenuItem* GradientPerceptual1;
  TMenuItem* SortByLightness1;
  TMenuItem* SortByHue1;
  TMenuItem* Reverse1;
  TMenuItem* Swap1;
  TMenuItem* SelectDuplicates1;
  TMenuItem* Copy1;
  TMenuItem* Paste1;

  TOpenDialog OpenDialog1;
  TSaveDialog SaveDialog1;
  TColorDialog ColorDialog1;
  TOpenDialog ImportDialog;
  TSaveDialog ExportDialog;

  void FormCreate();
  void N2Click();
  void N3Click();
  void N7Click();
  void CheckListBox1ClickCheck();
  void Image1MouseDown(TMouseButton button, int x, int y);
  void Image1Click();
  void Image1DblClick();
  void Button1Click();
  void Button2Click();
  void N6Click();
  void Button3Click();
  void UpDown1ChangingEx(bool& allowChange, int newValue, TUpDownDirection direction);
  void UpDown2ChangingEx(bool& allowChange, int newValue, TUpDownDirection direction);
  void UpDown3ChangingEx(bool& allowChange, int newValue, TUpDownDirection direction);
  void Button4Click();
  void Button5Click();
  void Version1Click();
  void Import1Click();
  void Export1Click();
  void Quit1Click();
  void Undo1Click();
  void Redo1Click();
  void SnapToFileColours1Click();
  void Image1MouseMove(int x, int y);
  void Image1KeyDown(TKey key, TShiftState shift, bool& handled);
  void GradientRgb1Click();
  void GradientPerceptual1Click();
  void SortByLightness1Click();
  void SortByHue1Click();
  void Reverse1Click();
  void Swap1Click();
  void SelectDuplicates1Click();
  void Copy1Click();
  void Paste1Click();
  void Image1DropColor(int x, int y, TColor color);
  void FormDropFiles(const std::vector<std::string>& paths);
  void OpenFromCommandLine(const std::string& path);
};

extern TForm1* Form1;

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
