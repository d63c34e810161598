// What the document's commands take and tell beside the palette: the ticks, the states of
// the window's commands decided in one place, where a save proposes to write, and the
// choices of the channel panel, the operations on ticked entries and the keyboard's moves.
#pragma once

#include <array>
#include <bitset>
#include <string>
#include <vector>

#include "core/channel.h"
#include "core/machine_view.h"
#include "core/palette_entry.h"
#include "core/palette_ops.h"
#include "core/palette_view.h"

using TTicks = std::array<bool, PaletteSize>;
using TEntrySet = std::bitset<PaletteSize>;
// The ticked entries, in index order.
inline std::vector<int> TicksOn(const TTicks& ticks) {
  return ChosenEntries(std::vector<bool>(ticks.begin(), ticks.end()));
}

// Which commands the window offers now, decided in one place.
struct TCommandStates {
  bool SelectAll = false;
  std::string SelectAllCaption = "Select all";
  bool OneColor = false;
  bool ChannelAdjust = false;
  bool ChannelPanelShown = false;
  bool ApplyShown = false;
  bool Apply = false;
  bool Save = false;
  bool Export = false;
  bool CancelAll = false;
  bool FilePath = false;
  std::string FilePathCaption = "File path";
  bool Undo = false;
  std::string UndoCaption = "Undo";
  bool Redo = false;
  std::string RedoCaption = "Redo";
  bool Snap = false;
  bool Gradient = false;
  bool Reorder = false;  // sort, reverse
  bool Swap = false;
  bool SelectDuplicates = false;
  bool Copy = false;
  bool Paste = false;
  bool Encoding = false;  // View/Encoding's items
  bool SelectDifferences = false;
  bool TakeFromOther = false;
  bool ImagePreview = false;
  bool ExportPicture = false;
  bool ExportForMachine = false;  // a picture, and a machine whose backgrounds are tiles
  bool SelectUnused = false;
  bool PaletteFromPicture = false;
  bool SelectConfusable = false;
  bool SelectBank = false;  // Select bank and Lock bank
  bool BankLocked = false;  // the focused entry's bank
  bool Modified = false;    // the title's mark
  TMachineView View;        // the checks of View's choices
  friend bool operator==(const TCommandStates&, const TCommandStates&) = default;
};

// Where File/Save proposes to write, and whether that file is the palette's own, which a
// save may replace without a question.
struct TSaveTarget {
  std::string Path;
  bool Own = false;
};
