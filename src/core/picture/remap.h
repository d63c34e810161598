// A picture shown through a palette: each pixel becomes the entry nearest to it in OKLab,
// among the colours as the file holds them, with or without dithering.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/image.h"
#include "core/palette_entry.h"
#include "core/picture/oklab_search.h"

enum class TDither { None, FloydSteinberg, Bayer };

// "none", "fs", "bayer": the names on the command line, and back.
std::string DitherName(TDither dither);
std::optional<TDither> DitherNamed(const std::string& name);

// The entry nearest to any colour, for one palette. A colour is looked up as an RGB565 file
// holds it (5, 6 and 5 bits, the low bits dropped), so there are 65,536 cells; a cell's
// entry is found the first time it is asked for and kept, so a palette costs at most 65,536
// searches however large the picture. Every encoding's colours are RGB565 colours, so a
// pixel of an entry's own colour always shows that entry.
class TNearestEntries {
 public:
  explicit TNearestEntries(const TPalette& colours);
  std::uint8_t operator()(TColor color) const {
    const std::uint16_t cell = CellOf(color);
    const std::int16_t known = Cells[cell];
    return known >= 0 ? static_cast<std::uint8_t>(known) : Find(cell);
  }
  static std::uint16_t CellOf(TColor color) {
    return static_cast<std::uint16_t>((color & 0xF8) << 8 | (color & 0xFC00) >> 5 |
                                      (color & 0xF80000) >> 19);
  }
  // The colour a cell stands for.
  static TColor CellColor(std::uint16_t cell);

 private:
  std::uint8_t Find(std::uint16_t cell) const;

  TNearestSearch Search;
  mutable std::vector<std::int16_t> Cells;
};

// The entry of every pixel of a picture, row by row. colours are the palette as the file
// holds it. Floyd-Steinberg spreads each pixel's error to its neighbours, row by row in
// alternating directions; ordered dithering adds an 8 x 8 Bayer matrix's threshold to each
// pixel before its look-up.
std::vector<std::uint8_t> RemapPicture(const TPicture& picture, const TPalette& colours,
                                       TDither dither);

// The entries no pixel uses.
std::array<bool, PaletteSize> UnusedEntries(const std::vector<std::uint8_t>& indices);

// The entries of a picture's pixels: an indexed picture keeps its own, any other is
// remapped to the colours (the palette as the file holds it).
std::vector<std::uint8_t> PixelEntries(const TPicture& picture, const TPalette& fileColours,
                                       TDither dither);
