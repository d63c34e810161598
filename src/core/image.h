// The image interface: a picture as the image library hands it over, and the library
// itself, which the window layer supplies (the core knows no image format but GIF, which it
// reads itself so that a GIF stays indexed).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "core/palette_entry.h"

struct TPicture {
  int Width = 0;
  int Height = 0;
  // Every pixel's colour, row by row, without its alpha.
  std::vector<TColor> Pixels;
  // An indexed picture's (PNG, GIF or BMP with a colour table) index of each pixel; empty for
  // any other picture.
  std::vector<std::uint8_t> Indices;
  // The image's own colour table, where it has one.
  std::vector<TColor> ColourTable = {};
  // 1 for each pixel whose alpha is under half, row by row; empty when no pixel is. Drawn in
  // banks whose colour 0 is reserved (transparent on the machine), such a pixel takes it.
  std::vector<std::uint8_t> Clear = {};
  bool Indexed() const { return !Indices.empty(); }
  bool IsClear(std::size_t pixel) const { return !Clear.empty() && Clear[pixel] != 0; }
};

struct TImageCodec {
  // Decodes a PNG, BMP or JPEG image of at most mostPixels pixels, refusing a larger one
  // before decoding it. Throws EImageError.
  std::function<TPicture(std::span<const std::uint8_t> bytes, long long mostPixels)> Decode;
  // An indexed PNG of width x height pixels, whose colour table is the palette.
  std::function<std::vector<std::uint8_t>(
      int width, int height, const std::vector<std::uint8_t>& indices, const TPalette& palette)>
      WriteIndexedPng;
};
