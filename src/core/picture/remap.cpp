#include "core/picture/remap.h"

#include <algorithm>
#include <cmath>

namespace {

std::vector<TLab> LabsOf(const TPalette& colours) {
  std::vector<TLab> labs;
  labs.reserve(colours.size());
  for (const TColor c : colours) labs.push_back(LabOf(c));
  return labs;
}

int Channel(double value) {
  return static_cast<int>(std::lround(std::clamp(value, 0.0, 255.0)));
}

TColor Join(int red, int green, int blue) {
  return red | green << 8 | blue << 16;
}

int Red(TColor c) {
  return c & 0xFF;
}
int Green(TColor c) {
  return (c >> 8) & 0xFF;
}
int Blue(TColor c) {
  return (c >> 16) & 0xFF;
}

std::vector<std::uint8_t> Plain(const TPicture& picture, const TNearestEntries& nearest) {
  std::vector<std::uint8_t> indices(picture.Pixels.size());
  std::transform(picture.Pixels.begin(), picture.Pixels.end(), indices.begin(), nearest);
  return indices;
}

// Serpentine Floyd-Steinberg: the error of a pixel (what it wanted less what its entry
// shows, channel by channel) goes 7/16 ahead, and 3/16, 5/16 and 1/16 to the row below.
std::vector<std::uint8_t> FloydSteinberg(const TPicture& picture, const TPalette& colours,
                                         const TNearestEntries& nearest) {
  const int width = picture.Width;
  std::vector<std::uint8_t> indices(picture.Pixels.size());
  // One row of error and the next, with a spare pixel at each end.
  std::vector<std::array<double, 3>> here(static_cast<std::size_t>(width) + 2);
  std::vector<std::array<double, 3>> below(here.size());
  for (int y = 0; y < picture.Height; ++y) {
    const bool forwards = y % 2 == 0;
    const int step = forwards ? 1 : -1;
    for (int k = 0; k < width; ++k) {
      const int x = forwards ? k : width - 1 - k;
      const std::size_t at = static_cast<std::size_t>(y) * width + x;
      const TColor pixel = picture.Pixels[at];
      const auto e = static_cast<std::size_t>(x + 1);
      const double want[3] = {Red(pixel) + here[e][0], Green(pixel) + here[e][1],
                              Blue(pixel) + here[e][2]};
      const std::uint8_t entry =
          nearest(Join(Channel(want[0]), Channel(want[1]), Channel(want[2])));
      indices[at] = entry;
      const TColor shown = colours[entry];
      const double got[3] = {double(Red(shown)), double(Green(shown)), double(Blue(shown))};
      const auto ahead = static_cast<std::size_t>(x + 1 + step);
      const auto behind = static_cast<std::size_t>(x + 1 - step);
      for (int c = 0; c < 3; ++c) {
        const double error = std::clamp(want[c], 0.0, 255.0) - got[c];
        here[ahead][c] += error * 7 / 16;
        below[behind][c] += error * 3 / 16;
        below[e][c] += error * 5 / 16;
        below[ahead][c] += error * 1 / 16;
      }
    }
    std::swap(here, below);
    std::fill(below.begin(), below.end(), std::array<double, 3>{});
  }
  return indices;
}

// The 8 x 8 Bayer matrix: each threshold 0..63 once, spread so that neighbours differ most.
constexpr int BayerMatrix[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};
// How far the thresholds move a channel: a little under the step between neighbouring
// colours of 256 spread over the RGB cube (255 / 6.35 = 40, as 256 = 6.35 cubed).
constexpr double BayerSpread = 32;

// A pixel of exactly an entry's colour keeps that entry (the first of a repeated colour):
// a flat area of a sprite's own colour is never dithered into its neighbours. The entries'
// colours are as a file holds them, so each is the colour of its RGB565 cell.
std::vector<std::int16_t> OwnColourEntries(const TPalette& colours) {
  std::vector<std::int16_t> own(65536, -1);
  for (int i = PaletteSize - 1; i >= 0; --i) {
    own[TNearestEntries::CellOf(colours[i])] = static_cast<std::int16_t>(i);
  }
  return own;
}

std::vector<std::uint8_t> Bayer(const TPicture& picture, const TPalette& colours,
                                const TNearestEntries& nearest) {
  const std::vector<std::int16_t> own = OwnColourEntries(colours);
  std::vector<std::uint8_t> indices(picture.Pixels.size());
  for (int y = 0; y < picture.Height; ++y) {
    for (int x = 0; x < picture.Width; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * picture.Width + x;
      const TColor pixel = picture.Pixels[at];
      const std::uint16_t cell = TNearestEntries::CellOf(pixel);
      if (own[cell] >= 0 && colours[static_cast<std::size_t>(own[cell])] == pixel) {
        indices[at] = static_cast<std::uint8_t>(own[cell]);
        continue;
      }
      const double offset = ((BayerMatrix[y % 8][x % 8] + 0.5) / 64 - 0.5) * BayerSpread;
      indices[at] = nearest(Join(Channel(Red(pixel) + offset), Channel(Green(pixel) + offset),
                                 Channel(Blue(pixel) + offset)));
    }
  }
  return indices;
}

}  // namespace

std::string DitherName(TDither dither) {
  switch (dither) {
    case TDither::None:
      return "none";
    case TDither::FloydSteinberg:
      return "fs";
    case TDither::Bayer:
      return "bayer";
  }
  return "none";
}

std::optional<TDither> DitherNamed(const std::string& name) {
  for (const TDither d : {TDither::None, TDither::FloydSteinberg, TDither::Bayer}) {
    if (DitherName(d) == name) return d;
  }
  return std::nullopt;
}

TNearestEntries::TNearestEntries(const TPalette& colours)
    : Search(LabsOf(colours)), Cells(65536, -1) {}

TColor TNearestEntries::CellColor(std::uint16_t cell) {
  return Join((cell >> 11) << 3, ((cell >> 5) & 0x3F) << 2, (cell & 0x1F) << 3);
}

std::uint8_t TNearestEntries::Find(std::uint16_t cell) const {
  const auto entry = static_cast<std::uint8_t>(Search.Nearest(LabOf(CellColor(cell))));
  Cells[cell] = entry;
  return entry;
}

std::vector<std::uint8_t> RemapPicture(const TPicture& picture, const TPalette& colours,
                                       TDither dither) {
  const TNearestEntries nearest(colours);
  switch (dither) {
    case TDither::FloydSteinberg:
      return FloydSteinberg(picture, colours, nearest);
    case TDither::Bayer:
      return Bayer(picture, colours, nearest);
    case TDither::None:
      break;
  }
  return Plain(picture, nearest);
}

std::array<bool, PaletteSize> UnusedEntries(const std::vector<std::uint8_t>& indices) {
  std::array<bool, PaletteSize> unused;
  unused.fill(true);
  for (const std::uint8_t i : indices) unused[i] = false;
  return unused;
}

std::vector<std::uint8_t> PixelEntries(const TPicture& picture, const TPalette& fileColours,
                                       TDither dither) {
  if (picture.Indexed()) return picture.Indices;
  return RemapPicture(picture, fileColours, dither);
}
