#include "core/picture/remap.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>

#include "core/cancel.h"
#include "core/palette_ops.h"
#include "core/progress.h"

// The OKLab colours of an RGB565 cell (its 8 x 4 x 8 colours) as a linear function of the
// colour's offset from the cell's middle: the middle's colour, the slope along each channel,
// how far the colours may bend away from that (twice the most seen at the corners, the
// middles of the edges and faces), and how far from the middle they may reach.
struct TCellShape {
  TLab Centre;
  float Slope[3][3];  // [L, a or b][red, green or blue]
  float Bend;
  float Reach;
};

namespace {

std::vector<TLab> LabsOf(std::span<const TColor> colours) {
  std::vector<TLab> labs;
  labs.reserve(colours.size());
  for (const TColor c : colours) labs.push_back(LabOf(c));
  return labs;
}

// Rounded half up: the value is never negative here, so as std::lround, without its call.
int Channel(double value) {
  return static_cast<int>(std::clamp(value, 0.0, 255.0) + 0.5);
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

// Where cells are so dark that OKLab's cube roots bend too fast for a straight line, every
// colour is looked up exactly.
constexpr int DarkCell = 16;

// The linear values of a channel at the low end, the middle and the high end of each cell.
template <int Cells>
std::array<std::array<double, 3>, Cells> CellSamples(double half) {
  std::array<std::array<double, 3>, Cells> samples{};
  for (int cell = 0; cell < Cells; ++cell) {
    for (int i = 0; i < 3; ++i) {
      samples[static_cast<std::size_t>(cell)][static_cast<std::size_t>(i)] =
          ChannelToLinear(cell * 2 * (half + 0.5) + half * i);
    }
  }
  return samples;
}

TCellShape ShapeOf(std::uint16_t cell) {
  static const auto reds = CellSamples<32>(3.5);
  static const auto greens = CellSamples<64>(1.5);
  const int red = cell >> 11;
  const int green = (cell >> 5) & 0x3F;
  const int blue = cell & 0x1F;
  const double half[3] = {3.5, 1.5, 3.5};
  // OKLab at the 27 points: each channel at its low end, middle or high end.
  std::array<double, 3> labs[3][3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      for (int k = 0; k < 3; ++k) {
        const TOkLab lab = LinearToOkLab(reds[static_cast<std::size_t>(red)][i],
                                         greens[static_cast<std::size_t>(green)][j],
                                         reds[static_cast<std::size_t>(blue)][k]);
        labs[i][j][k] = {lab.L, lab.A, lab.B};
      }
    }
  }
  const std::array<double, 3>& centre = labs[1][1][1];
  TCellShape shape{};
  shape.Centre = {float(centre[0]), float(centre[1]), float(centre[2])};
  double slope[3][3];
  for (int m = 0; m < 3; ++m) {
    slope[m][0] = (labs[2][1][1][m] - labs[0][1][1][m]) / (2 * half[0]);
    slope[m][1] = (labs[1][2][1][m] - labs[1][0][1][m]) / (2 * half[1]);
    slope[m][2] = (labs[1][1][2][m] - labs[1][1][0][m]) / (2 * half[2]);
    for (int k = 0; k < 3; ++k) shape.Slope[m][k] = static_cast<float>(slope[m][k]);
  }
  double bend = 0;
  double reach = 0;
  double farthest = 0;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      for (int k = 0; k < 3; ++k) {
        const double offset[3] = {(i - 1) * half[0], (j - 1) * half[1], (k - 1) * half[2]};
        double off = 0;
        double along = 0;
        double away = 0;
        for (int m = 0; m < 3; ++m) {
          const double straight =
              slope[m][0] * offset[0] + slope[m][1] * offset[1] + slope[m][2] * offset[2];
          const double lab = labs[i][j][k][static_cast<std::size_t>(m)];
          off += (centre[m] + straight - lab) * (centre[m] + straight - lab);
          along += straight * straight;
          away += (lab - centre[m]) * (lab - centre[m]);
        }
        bend = std::max(bend, std::sqrt(off));
        reach = std::max(reach, std::sqrt(along));
        farthest = std::max(farthest, std::sqrt(away));
      }
    }
  }
  const bool dark = red < DarkCell / 8 && green < DarkCell / 4 && blue < DarkCell / 8;
  shape.Bend = dark ? INFINITY : static_cast<float>(2 * bend);
  shape.Reach = static_cast<float>(dark ? 2 * farthest : reach + 2 * bend);
  return shape;
}

// The shapes are the same for every palette: each is worked out the first time any table
// asks for it, and kept; tables on several threads may ask at once.
const TCellShape& CellShape(std::uint16_t cell) {
  static std::array<TCellShape, 65536> shapes;
  static std::array<std::once_flag, 65536> worked;
  std::call_once(worked[cell], [cell] { shapes[cell] = ShapeOf(cell); });
  return shapes[cell];
}

// A pixel's entry: the whole palette's nearest to its colour.
struct TWholePalette {
  const TNearestEntries& Nearest;
  std::uint8_t operator()(int /*x*/, int /*y*/, TColor color) const { return Nearest(color); }
};

// A pixel's entry in a picture drawn in tiles: the nearest among its tile's bank's entries.
class TTileLookup {
 public:
  TTileLookup(const TPicture& picture, const TPalette& colours, const TBankLayout& layout,
              TTileSize tile, const std::stop_token& stop)
      : ClearTakesZero(layout.ReserveZero && !picture.Clear.empty()),
        Tile(tile),
        Across((picture.Width + tile.Width - 1) / tile.Width),
        Layout(layout) {
    for (int bank = 0; bank < layout.Banks; ++bank) {
      const auto first = colours.begin() + layout.FirstDrawn(bank);
      Tables.push_back(std::make_unique<TNearestEntries>(
          std::span<const TColor>(first, static_cast<std::size_t>(layout.Drawn()))));
      First.push_back(layout.FirstDrawn(bank));
    }
    ChooseBanks(picture, colours, layout, stop);
  }
  std::uint8_t operator()(int x, int y, TColor color) const {
    const auto bank = static_cast<std::size_t>(
        Banks[static_cast<std::size_t>((y / Tile.Height) * Across + x / Tile.Width)]);
    return static_cast<std::uint8_t>(First[bank] + (*Tables[bank])(color));
  }
  // A clear pixel's entry where colour 0 is reserved: its tile's bank's colour 0.
  std::uint8_t ClearEntry(int x, int y) const {
    return static_cast<std::uint8_t>(Layout.FirstEntry(
        Banks[static_cast<std::size_t>((y / Tile.Height) * Across + x / Tile.Width)]));
  }
  std::vector<int> Banks;
  const bool ClearTakesZero;

 private:
  // Each tile's bank: the least sum of distances from its pixels to their nearest entries.
  void ChooseBanks(const TPicture& picture, const TPalette& colours, const TBankLayout& layout,
                   const std::stop_token& stop) {
    const int down = (picture.Height + Tile.Height - 1) / Tile.Height;
    Banks.assign(static_cast<std::size_t>(Across) * static_cast<std::size_t>(down), 0);
    const std::vector<TLab> labs = LabsOf(colours);
    std::vector<TLab> pixels;
    std::vector<TColor> raw;
    for (int ty = 0; ty < down; ++ty) {
      StopIfAsked(stop);
      ReportProgress("Choosing each tile's bank", ty, down);
      for (int tx = 0; tx < Across; ++tx) {
        pixels.clear();
        raw.clear();
        for (int y = ty * Tile.Height; y < std::min(picture.Height, (ty + 1) * Tile.Height); ++y) {
          for (int x = tx * Tile.Width; x < std::min(picture.Width, (tx + 1) * Tile.Width); ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * picture.Width + x;
            if (ClearTakesZero && picture.IsClear(at)) continue;  // colour 0, whatever the bank
            const TColor c = picture.Pixels[at];
            raw.push_back(c);
            pixels.push_back(LabOf(c));
          }
        }
        double best = INFINITY;
        for (int bank = 0; bank < layout.Banks; ++bank) {
          double cost = 0;
          const auto& table = *Tables[static_cast<std::size_t>(bank)];
          for (std::size_t p = 0; p < raw.size() && cost < best; ++p) {
            const auto entry =
                static_cast<std::size_t>(First[static_cast<std::size_t>(bank)] + table(raw[p]));
            cost += std::sqrt(static_cast<double>(SquaredDistance(pixels[p], labs[entry])));
          }
          if (cost < best) {
            best = cost;
            Banks[static_cast<std::size_t>(ty * Across + tx)] = bank;
          }
        }
      }
    }
  }

  TTileSize Tile;
  int Across;
  TBankLayout Layout;
  std::vector<std::unique_ptr<TNearestEntries>> Tables;
  std::vector<int> First;
};

template <class TLookup>
std::vector<std::uint8_t> Plain(const TPicture& picture, const TLookup& lookup,
                                const std::stop_token& stop) {
  std::vector<std::uint8_t> indices(picture.Pixels.size());
  for (int y = 0; y < picture.Height; ++y) {
    StopIfAsked(stop);
    ReportProgress("Drawing the picture", y, picture.Height);
    const std::size_t row = static_cast<std::size_t>(y) * picture.Width;
    for (int x = 0; x < picture.Width; ++x) {
      indices[row + x] = lookup(x, y, picture.Pixels[row + x]);
    }
  }
  return indices;
}

// Serpentine Floyd-Steinberg: the error of a pixel (what it wanted less what its entry
// shows, channel by channel) goes 7/16 ahead, and 3/16, 5/16 and 1/16 to the row below. The
// error that reaches a pixel of an entry's own colour is dropped there.
template <class TLookup>
std::vector<std::uint8_t> FloydSteinberg(const TPicture& picture, const TPalette& colours,
                                         const TLookup& lookup, bool skipClear,
                                         const std::stop_token& stop) {
  const int width = picture.Width;
  std::vector<std::uint8_t> indices(picture.Pixels.size());
  // One row of error and the next, with a spare pixel at each end.
  std::vector<std::array<double, 3>> here(static_cast<std::size_t>(width) + 2);
  std::vector<std::array<double, 3>> below(here.size());
  for (int y = 0; y < picture.Height; ++y) {
    StopIfAsked(stop);
    ReportProgress("Drawing the picture", y, picture.Height);
    const bool forwards = y % 2 == 0;
    const int step = forwards ? 1 : -1;
    for (int k = 0; k < width; ++k) {
      const int x = forwards ? k : width - 1 - k;
      const std::size_t at = static_cast<std::size_t>(y) * width + x;
      // A pixel the machine will not draw neither takes the error nor spreads its own.
      if (skipClear && picture.IsClear(at)) continue;
      const TColor pixel = picture.Pixels[at];
      // A pixel of exactly an entry's colour keeps that entry and neither takes nor spreads
      // error: a flat area the palette draws exactly gets no texture from the edges beside it.
      const std::uint8_t own = lookup(x, y, pixel);
      if (colours[own] == pixel) {
        indices[at] = own;
        continue;
      }
      const auto e = static_cast<std::size_t>(x + 1);
      const double want[3] = {Red(pixel) + here[e][0], Green(pixel) + here[e][1],
                              Blue(pixel) + here[e][2]};
      const std::uint8_t entry =
          lookup(x, y, Join(Channel(want[0]), Channel(want[1]), Channel(want[2])));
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

// Each pixel by itself, row by row: own(x, y, pixel) is the entry of exactly the pixel's colour
// that the pixel may show, or -1, and choose(x, y, pixel) the entry of any other.
template <class TOwn, class TChoose>
std::vector<std::uint8_t> PixelByPixel(const TPicture& picture, const TOwn& own,
                                       const TChoose& choose, const std::stop_token& stop) {
  std::vector<std::uint8_t> indices(picture.Pixels.size());
  for (int y = 0; y < picture.Height; ++y) {
    StopIfAsked(stop);
    ReportProgress("Drawing the picture", y, picture.Height);
    for (int x = 0; x < picture.Width; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * picture.Width + x;
      const TColor pixel = picture.Pixels[at];
      const int entry = own(x, y, pixel);
      indices[at] = entry >= 0 ? static_cast<std::uint8_t>(entry) : choose(x, y, pixel);
    }
  }
  return indices;
}

template <class TLookup, class TOwn>
std::vector<std::uint8_t> Bayer(const TPicture& picture, const TLookup& lookup, const TOwn& own,
                                const std::stop_token& stop) {
  return PixelByPixel(
      picture, own,
      [&](int x, int y, TColor pixel) {
        const double offset = ((BayerMatrix[y % 8][x % 8] + 0.5) / 64 - 0.5) * BayerSpread;
        return lookup(x, y,
                      Join(Channel(Red(pixel) + offset), Channel(Green(pixel) + offset),
                           Channel(Blue(pixel) + offset)));
      },
      stop);
}

// A 2 x 2 ordered pattern between two entries of the pixel's bank: its nearest, and the
// nearest to a point on the pixel's far side from that one (the nearest's mirror image across
// the pixel, else twice as far, and so on: the entries may lie far apart). The pixel takes the
// second where its share of the way from the first to the second, in linear light (as the eye
// mixes neighbouring pixels), passes the pattern's threshold: half way between them that is a
// checker. own as for Bayer.
constexpr double PatternThresholds[2][2] = {{0.125, 0.625}, {0.875, 0.375}};

double LinearChannel(int channel) {
  static const std::array<double, 256> linear = [] {
    std::array<double, 256> table{};
    for (int c = 0; c < 256; ++c) table[static_cast<std::size_t>(c)] = ChannelToLinear(c);
    return table;
  }();
  return linear[static_cast<std::size_t>(channel)];
}

template <class TLookup, class TOwn>
std::vector<std::uint8_t> Pattern(const TPicture& picture, const TPalette& colours,
                                  const TLookup& lookup, const TOwn& own,
                                  const std::stop_token& stop) {
  return PixelByPixel(
      picture, own,
      [&](int x, int y, TColor pixel) {
        const std::uint8_t first = lookup(x, y, pixel);
        const TColor near = colours[first];
        std::uint8_t second = first;
        for (double reach = 1; second == first && reach <= 16; reach *= 2) {
          const auto beyond = [&](int (*channel)(TColor)) {
            return Channel(channel(pixel) + reach * (channel(pixel) - channel(near)));
          };
          second = lookup(x, y, Join(beyond(Red), beyond(Green), beyond(Blue)));
        }
        const TColor far = colours[second];
        double along = 0;
        double length = 0;
        for (const auto channel : {Red, Green, Blue}) {
          const double from = LinearChannel(channel(near));
          const double way = LinearChannel(channel(far)) - from;
          along += (LinearChannel(channel(pixel)) - from) * way;
          length += way * way;
        }
        const double share = length > 0 ? along / length : 0;
        return share > PatternThresholds[y % 2][x % 2] ? second : first;
      },
      stop);
}

template <class TLookup, class TOwn>
std::vector<std::uint8_t> Dithered(const TPicture& picture, const TPalette& colours,
                                   const TLookup& lookup, const TOwn& own, TDither dither,
                                   const std::stop_token& stop, bool skipClear = false) {
  switch (dither) {
    case TDither::FloydSteinberg:
      return FloydSteinberg(picture, colours, lookup, skipClear, stop);
    case TDither::Bayer:
      return Bayer(picture, lookup, own, stop);
    case TDither::Pattern:
      return Pattern(picture, colours, lookup, own, stop);
    case TDither::None:
      break;
  }
  return Plain(picture, lookup, stop);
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
    case TDither::Pattern:
      return "pattern";
  }
  return "none";
}

std::optional<TDither> DitherNamed(const std::string& name) {
  for (const TDither d : EveryDither) {
    if (DitherName(d) == name) return d;
  }
  return std::nullopt;
}

TNearestEntries::TNearestEntries(std::span<const TColor> colours)
    : Labs(LabsOf(colours)), Search(Labs), Cells(65536, Unknown) {}

TColor TNearestEntries::CellColor(std::uint16_t cell) {
  return Join((cell >> 11) << 3, ((cell >> 5) & 0x3F) << 2, (cell & 0x1F) << 3);
}

std::uint8_t TNearestEntries::Resolve(TColor color) const {
  const std::uint16_t cell = CellOf(color);
  const TCellShape& shape = CellShape(cell);
  // An entry can be nearest to a colour of the cell only if it is within twice the cell's
  // reach of being as near to the centre as the nearest one is.
  std::vector<int>& within = Scratch;
  const int nearestToCentre =
      Search.NearestAndAround(shape.Centre, 2 * shape.Reach + 1e-4F, within);
  const TCandidate first = CandidateOf(shape, nearestToCentre);
  const TLab& firstLab = Labs[static_cast<std::size_t>(nearestToCentre)];
  const auto errorBetween = [&](const TLab& e, const TLab& f) {
    // Each approximate distance is off by at most 2 x.e's error, so two entries' difference
    // by at most 2 Bend |e - f|; a little more covers single precision.
    return 2 * shape.Bend * std::sqrt(SquaredDistance(e, f)) + 1e-5F;
  };
  std::vector<TCandidate>& kept = ScratchCandidates;
  kept.clear();
  for (const int entry : within) {
    const TLab& lab = Labs[static_cast<std::size_t>(entry)];
    // Of a repeated colour only the first entry can be nearest.
    const auto same = [&](const TCandidate& c) {
      return SquaredDistance(Labs[static_cast<std::size_t>(c.Entry)], lab) == 0;
    };
    if (std::any_of(kept.begin(), kept.end(), same)) continue;
    const TCandidate candidate = CandidateOf(shape, entry);
    // Nowhere in the cell nearer than the centre's nearest, even allowing for the error?
    if (entry != nearestToCentre && LeastLead(candidate, first) > errorBetween(lab, firstLab)) {
      continue;
    }
    kept.push_back(candidate);
  }
  // An entry that another is nearer than everywhere in the cell, error allowed, never wins.
  const auto beaten = [&](const TCandidate& e) {
    return std::any_of(kept.begin(), kept.end(), [&](const TCandidate& f) {
      return f.Entry != e.Entry &&
             LeastLead(e, f) > errorBetween(Labs[static_cast<std::size_t>(e.Entry)],
                                            Labs[static_cast<std::size_t>(f.Entry)]);
    });
  };
  if (kept.size() > 2) {
    std::vector<bool> lost(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) lost[i] = beaten(kept[i]);
    std::size_t to = 0;
    for (std::size_t i = 0; i < kept.size(); ++i) {
      if (!lost[i]) kept[to++] = kept[i];
    }
    kept.resize(to);
  }
  if (kept.size() == 1) {
    Cells[cell] = kept.front().Entry;
    return static_cast<std::uint8_t>(kept.front().Entry);
  }
  TSharedCell shared{static_cast<std::uint32_t>(Candidates.size()),
                     static_cast<std::uint32_t>(kept.size()),
                     0,
                     {}};
  if (kept.size() == 2) {
    const TCandidate& a = kept[0];
    const TCandidate& b = kept[1];
    shared.SecondLess = {b.Constant - a.Constant, b.PerRed - a.PerRed, b.PerGreen - a.PerGreen,
                         b.PerBlue - a.PerBlue, 0};
  }
  for (const TCandidate& c : kept) {
    Candidates.push_back(c);
    for (const TCandidate& other : kept) {
      if (other.Entry == c.Entry) continue;
      shared.Margin =
          std::max(shared.Margin, errorBetween(Labs[static_cast<std::size_t>(c.Entry)],
                                               Labs[static_cast<std::size_t>(other.Entry)]));
    }
  }
  SharedCells.push_back(shared);
  Cells[cell] = -2 - static_cast<std::int32_t>(SharedCells.size() - 1);
  return Shared(Cells[cell], color);
}

// How much farther e is than f at the colour of the cell where e comes nearest to f: by the
// linear approximation, the least of e's lead over the cell's 8 x 4 x 8 offsets.
float TNearestEntries::LeastLead(const TCandidate& e, const TCandidate& f) {
  return e.Constant - f.Constant - std::abs(e.PerRed - f.PerRed) * 3.5F -
         std::abs(e.PerGreen - f.PerGreen) * 1.5F - std::abs(e.PerBlue - f.PerBlue) * 3.5F;
}

TNearestEntries::TCandidate TNearestEntries::CandidateOf(const TCellShape& shape, int entry) const {
  const TLab& e = Labs[static_cast<std::size_t>(entry)];
  // |x - e|^2 = |x|^2 - 2 x.e + |e|^2, and x is near Centre + Slope * offset; |x|^2 is the
  // same for every entry and left out.
  const auto perChannel = [&](int k) {
    return -2 * (shape.Slope[0][k] * e.L + shape.Slope[1][k] * e.A + shape.Slope[2][k] * e.B);
  };
  const float constant = e.L * e.L + e.A * e.A + e.B * e.B -
                         2 * (shape.Centre.L * e.L + shape.Centre.A * e.A + shape.Centre.B * e.B);
  return {constant, perChannel(0), perChannel(1), perChannel(2), entry};
}

std::uint8_t TNearestEntries::Shared(std::int32_t known, TColor color) const {
  const TSharedCell& cell = SharedCells[static_cast<std::size_t>(-2 - known)];
  const float red = static_cast<float>(color & 7) - 3.5F;
  const float green = static_cast<float>((color >> 8) & 3) - 1.5F;
  const float blue = static_cast<float>((color >> 16) & 7) - 3.5F;
  if (cell.Count == 2) {
    const TCandidate& d = cell.SecondLess;
    const float lead = d.Constant + d.PerRed * red + d.PerGreen * green + d.PerBlue * blue;
    if (lead > cell.Margin) return static_cast<std::uint8_t>(Candidates[cell.First].Entry);
    if (lead < -cell.Margin) return static_cast<std::uint8_t>(Candidates[cell.First + 1].Entry);
    return Exact(cell, color);
  }
  float best = INFINITY;
  float second = INFINITY;
  int entry = 0;
  for (std::uint32_t i = cell.First; i < cell.First + cell.Count; ++i) {
    const TCandidate& c = Candidates[i];
    const float d = c.Constant + c.PerRed * red + c.PerGreen * green + c.PerBlue * blue;
    if (d < best) {
      second = best;
      best = d;
      entry = c.Entry;
    } else if (d < second) {
      second = d;
    }
  }
  return second - best > cell.Margin ? static_cast<std::uint8_t>(entry) : Exact(cell, color);
}

std::uint8_t TNearestEntries::Exact(const TSharedCell& cell, TColor color) const {
  const TLab lab = LabOf(color);
  float best = INFINITY;
  int entry = 0;
  // Candidates are in entry order, so the first of equally near ones is kept.
  for (std::uint32_t i = cell.First; i < cell.First + cell.Count; ++i) {
    const int candidate = Candidates[i].Entry;
    const float d = SquaredDistance(Labs[static_cast<std::size_t>(candidate)], lab);
    if (d < best) {
      best = d;
      entry = candidate;
    }
  }
  return static_cast<std::uint8_t>(entry);
}

std::vector<std::uint8_t> RemapPicture(const TPicture& picture, const TPalette& colours,
                                       TDither dither, std::stop_token stop) {
  const TNearestEntries nearest(colours);
  std::vector<std::int16_t> ownEntries;
  if (dither == TDither::Bayer || dither == TDither::Pattern) {
    ownEntries = OwnColourEntries(colours);
  }
  const auto own = [&](int, int, TColor pixel) -> int {
    const std::int16_t entry = ownEntries[TNearestEntries::CellOf(pixel)];
    return entry >= 0 && colours[static_cast<std::size_t>(entry)] == pixel ? entry : -1;
  };
  return Dithered(picture, colours, TWholePalette{nearest}, own, dither, stop);
}

std::vector<std::uint8_t> RemapTiles(const TPicture& picture, const TPalette& colours,
                                     const TBankLayout& layout, TTileSize tile, TDither dither,
                                     std::stop_token stop) {
  if (layout.None()) return RemapPicture(picture, colours, dither, std::move(stop));
  const TTileLookup lookup(picture, colours, layout, tile, stop);
  // The nearest entry of the tile's bank is the one of the pixel's own colour when it has one.
  const auto own = [&](int x, int y, TColor pixel) -> int {
    const std::uint8_t entry = lookup(x, y, pixel);
    return colours[entry] == pixel ? entry : -1;
  };
  std::vector<std::uint8_t> entries =
      Dithered(picture, colours, lookup, own, dither, stop, lookup.ClearTakesZero);
  if (lookup.ClearTakesZero) {
    for (int y = 0; y < picture.Height; ++y) {
      for (int x = 0; x < picture.Width; ++x) {
        const std::size_t at = static_cast<std::size_t>(y) * picture.Width + x;
        if (picture.IsClear(at)) entries[at] = lookup.ClearEntry(x, y);
      }
    }
  }
  return entries;
}

std::vector<int> TileBanks(const TPicture& picture, const TPalette& colours,
                           const TBankLayout& layout, TTileSize tile, std::stop_token stop) {
  return TTileLookup(picture, colours, layout, tile, stop).Banks;
}

std::array<bool, PaletteSize> UnusedEntries(const std::vector<std::uint8_t>& indices) {
  std::array<bool, PaletteSize> unused;
  unused.fill(true);
  for (const std::uint8_t i : indices) unused[i] = false;
  return unused;
}

std::vector<std::uint8_t> PixelEntries(const TPicture& picture, const TPalette& fileColours,
                                       TDither dither, std::stop_token stop) {
  if (picture.Indexed()) return picture.Indices;
  return RemapPicture(picture, fileColours, dither, std::move(stop));
}

std::vector<std::uint8_t> PixelEntries(const TPicture& picture, const TPalette& fileColours,
                                       const TBankLayout& layout, TTileSize tile, TDither dither,
                                       std::stop_token stop) {
  if (picture.Indexed() && layout.None()) return picture.Indices;
  return RemapTiles(picture, fileColours, layout, tile, dither, std::move(stop));
}
