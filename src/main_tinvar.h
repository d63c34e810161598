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

#include "framework/dialogs.h"
#include "framework/forms.h"
#include "framework/image.h"
#include "palette/palette_entry.h"
#include "palette/palette_file.h"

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

  TOpenDialog OpenDialog1;
  TSaveDialog SaveDialog1;
  TColorDialog ColorDialog1;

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

// Rebuilds the list, unticked, and repaints every swatch from the palette.
void DrawPalette(TPalette palette);
// The palette index under a position of the swatch image; 256 or more below and right of
// the grid.
std::int32_t CellIndex(std::int32_t x, std::int32_t y);
// base scaled by p percent, rounded to the nearest integer with halves to even. The factor
// p / 100 is rounded to double and the rest is computed in x87 extended precision, which
// decides the near-halves: 15 at 10 % gives 17, 35 at 10 % gives 39.
int ChannelValue(int base, int p);
// ChannelValue clamped to a channel's 0..255.
std::uint8_t ScaledChannel(int base, int p);
// Whether an index names a palette entry; positions below and right of the grid do not.
bool IsEntry(std::int32_t index);
// The cell of entry i in the image: 16 x 16 pixels, 32 to a row.
TRect CellRect(int index);
// "№17; 0 252 0"
std::string ListLine(int index, TColor color);
