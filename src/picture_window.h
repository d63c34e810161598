// The Image preview: a picture shown through the working palette, following every edit and
// the channel panel's preview. It belongs to the main window and is not modal; a click on a
// pixel focuses its entry in the main window, and with Ctrl ticks it too.
#pragma once

#include <functional>
#include <optional>

#include "core/document/palette_document.h"
#include "framework/background.h"
#include "framework/forms.h"
#include "framework/picture_view.h"

// The main window's commands on the picture, which the preview offers too, with their keys.
struct TPictureCommands {
  std::function<void()> PaletteFromPicture = [] {};
  std::function<void()> ExportPicture = [] {};
  std::function<void()> ExportForMachine = [] {};
};

class TPictureWindow : public TForm {
 public:
  TPictureWindow(TForm* owner, TPaletteDocument& document, const TPictureCommands& commands = {});

  TPictureView* View;
  TLabel* Status;
  TMenu* ZoomMenu;
  std::vector<TMenuItem*> ZoomItems;  // 1x, 2x, 4x, 8x, Fit
  TMenuItem* TileGridItem;            // the tiles' edges over the picture
  TMenu* DitherMenu;
  std::vector<TMenuItem*> DitherItems;  // none, Floyd-Steinberg, ordered
  TMenu* PictureMenu;
  TMenuItem* PaletteFromPictureItem;
  TMenuItem* ExportPictureItem;
  TMenuItem* ExportForMachineItem;

  // Shows the document's picture and dithering as they are now.
  void PictureChanged();
  // Recolours the picture after the palette shown or its encoding changed.
  void ColoursChanged();
  // Select unused: at once, or, while the entries it reads are being found beside the
  // window, when they arrive.
  void SelectUnused();
  // What the last Palette from picture tells of the picture (its tiles' colours that did not
  // fit their banks), said in the status until the next one or another picture.
  void SetNote(const std::string& note);
  // The picture's commands are offered as the main window offers them.
  void CommandsChanged(const TCommandStates& states);

 private:
  void PixelClick(int x, int y, TShiftState shift);
  void NamePicture(std::optional<std::pair<int, int>> pixel);
  // The tile grid as the menu and the document's tile size say.
  void ShowTileGrid();
  void ShowStatus();
  // The picture's remap for the colours and dithering shown, beside the window.
  void RemapBeside();
  // Another dithering, checked at once, the picture remapped beside the window.
  void Redither(TDither dither);

  TPaletteDocument& Document;
  // The document's count of entries found when the view last took them.
  std::optional<std::uint64_t> EntriesShown;
  // The picture's remap running beside the window; the latest wins.
  TLatestWork Remaps;
  // Select unused waits for the remap's entries.
  bool UnusedAsked = false;
  // The picture shown, to tell a new one.
  std::string ShownPath;
  std::pair<int, int> ShownSize;
  std::string Note;
};
