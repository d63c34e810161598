// A picture to show through a palette, as the image reader hands it over: every pixel's
// colour and, for an indexed picture, its indices.
#pragma once

#include <cstdint>
#include <vector>

#include "core/color.h"

struct TPicture {
  int Width = 0;
  int Height = 0;
  // Every pixel's colour, row by row; transparency is dropped.
  std::vector<TColor> Pixels;
  // An indexed picture's (PNG, GIF or BMP with a colour table) index of each pixel; empty for
  // any other picture.
  std::vector<std::uint8_t> Indices;
  // An indexed picture's own colour table.
  std::vector<TColor> ColourTable;
  bool Indexed() const { return !Indices.empty(); }
};

// A picture of more pixels than this is refused before it is decoded: 8192 x 4096, four
// times a 4K screen, whose pixels the program keeps in 128 MiB.
inline constexpr long long LargestPicturePixels = 8192LL * 4096;
// A picture file larger than this is refused before it is read.
inline constexpr std::size_t LargestPictureFile = 256 * 1024 * 1024;
