/*
 * Maps between palette indices and the swatch grid, writes the texts shown for an entry, and moves
 * the keyboard focus. CellIndex can return an index outside the palette, so its result needs
 * IsEntry before it is used to look up a colour. The longer EntryHint extends the shorter one,
 * adding lines for levels and banks.
 */
#include "core/palette_view.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "core/palette_entry.h"

// The 2 is added before dividing, so the two last pixel columns and rows of a cell belong to
// the cell to its right and the one below.
std::int32_t CellIndex(std::int32_t x, std::int32_t y) {
  // With y = 0, x = 13 gives entry 0 and x = 14 gives entry 1; x = 0 with y = 14 gives entry 32.
  return (x + 2) / CellSize + ((y + 2) / CellSize) * CellsPerRow;
}

bool IsEntry(std::int32_t index) {
  return index >= 0 && index < PaletteSize;
}

TRect CellRect(int index) {
  // Entry 33 is column 1 of row 1, so its cell runs from (16, 16) to (32, 32).
  const int left = CellSize * (index % CellsPerRow);
  const int top = CellSize * (index / CellsPerRow);
  return {left, top, left + CellSize, top + CellSize};
}

std::string ListLine(int index, TColor color) {
  const TRgbBytes rgb = SplitColor(color);
  std::string line = "\u2116";
  line.reserve(24);
  const auto append = [&line](int value, const char* after) {
    char digits[4];
    // to_chars writes no terminating zero, so the end it returns bounds the append.
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    line.append(digits, end).append(after);
  };
  append(index, "; ");
  append(rgb.Red, " ");
  append(rgb.Green, " ");
  append(rgb.Blue, "");
  return line;
}

std::string FileWordText(TColor color, const TEntryEncoding& encoding) {
  char hex[5];
  std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(FileWord(color, encoding)));
  return hex;
}

std::string ChannelsText(TColor color) {
  const TRgbBytes rgb = SplitColor(color);
  return std::to_string(rgb.Red) + " " + std::to_string(rgb.Green) + " " + std::to_string(rgb.Blue);
}

std::string EntryHint(int index, TColor color, const TEntryEncoding& encoding) {
  std::string hint = "#" + std::to_string(index) + ": " + ChannelsText(color) +
                     "\nHEX value in file: " + FileWordText(color, encoding);
  if (encoding != OwnEncoding) hint += " (" + EncodingTitle(encoding) + ")";
  // The last line appears only when encoding changes the colour.
  const TColor saved = EncodedColor(color, encoding);
  if (saved != color) hint += "\nThe file will hold " + ChannelsText(saved);
  return hint;
}

std::string EntryHint(int index, TColor kept, const TMachineView& view, bool bankLocked) {
  std::string hint = EntryHint(index, kept, view.Encoding);
  if (view.Levels != TLevels::Shifted) {
    hint += "\nShown as " + ChannelsText(LevelledColor(kept, view.Encoding, view.Levels)) + " (" +
            LevelsTitle(view.Levels) + ")";
  }
  if (const std::optional<int> bank = view.Banks.BankOf(index); bank && !view.Banks.None()) {
    hint += "\nBank " + std::to_string(*bank) + (bankLocked ? " (locked)" : "") +
            (view.Banks.Reserved(index) ? ", colour 0 (reserved)" : "");
  }
  return hint;
}

int MovedFocus(int entry, TFocusMove move) {
  switch (move) {
    case TFocusMove::Left:
      return std::max(entry - 1, 0);
    case TFocusMove::Right:
      return std::min(entry + 1, PaletteSize - 1);
    // Up and Down keep the column or do not move: Down from 223 gives 255, from 224 it stays. Left
    // and Right step by index, so Right from 31 goes to 32 on the next row.
    case TFocusMove::Up:
      return entry >= CellsPerRow ? entry - CellsPerRow : entry;
    case TFocusMove::Down:
      return entry + CellsPerRow < PaletteSize ? entry + CellsPerRow : entry;
    case TFocusMove::Home:
      return 0;
    case TFocusMove::End:
      return PaletteSize - 1;
  }
  return entry;
}
