// How a palette is laid out for the eye: the 32 x 8 grid of swatches, the mapping from a
// position on the swatch image to an entry, and the text of an entry's list line.
#pragma once

#include <cstdint>
#include <string>

#include "core/color.h"
#include "core/entry_encoding.h"
#include "core/geometry.h"
#include "core/machine_view.h"

inline constexpr int CellSize = 16;
inline constexpr int CellsPerRow = 32;

// The palette index under a position of the swatch image; 256 or more below and right of
// the grid.
std::int32_t CellIndex(std::int32_t x, std::int32_t y);
// Whether an index names a palette entry; positions below and right of the grid do not.
bool IsEntry(std::int32_t index);
// The cell of entry i in the image: 16 x 16 pixels, 32 to a row.
TRect CellRect(int index);
// "№17; 0 252 0"
std::string ListLine(int index, TColor color);
// "200 100 48": a colour's red, green and blue.
std::string ChannelsText(TColor color);
// An entry's two file bytes as four hexadecimal digits in file order: "E007".
std::string FileWordText(TColor color, const TEntryEncoding& encoding = OwnEncoding);
// What the pointer shows over an entry: its index and colour, its file bytes, and what the
// file will hold when saving changes the colour.
// Another encoding than the program's own is named after the bytes.
std::string EntryHint(int index, TColor color, const TEntryEncoding& encoding = OwnEncoding);
// The same in a view: the colour shown at other levels than the program's, and the entry's
// bank (locked or not) and whether it is the bank's reserved colour 0.
std::string EntryHint(int index, TColor kept, const TMachineView& view, bool bankLocked);

// The keyboard's moves on the grid, and where each takes the focus from an entry: the
// arrows stop at the grid's edges.
enum class TFocusMove { Left, Right, Up, Down, Home, End };
int MovedFocus(int entry, TFocusMove move);
