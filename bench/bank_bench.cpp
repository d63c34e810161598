// The bank benchmark: palettes made by tiles, each tile drawn from one bank.
//
// Packable pictures are made by construction (tiles drawn from hidden bank colour sets that
// overlap, so that first-fit goes wrong): the banks used beside the hidden sets and first-fit's,
// and whether every pixel is drawn exactly. On real pictures (photographs, and the same
// posterised as pixel art has few colours) the mean OKLab distance x 100 of each pixel from the
// colour its tile's bank draws it with (no dithering), beside (a) the approach any engineer
// would write first: tiles clustered by their mean colour with k-means, plain k-means for each
// cluster's bank, each tile then drawn by its best bank; (a') the same with Tinvar's quantiser
// for each bank; and (b) the lower bound of each tile quantised alone to a bank's colours; the
// search beside (a') in four layouts; each dithering within the banks, by the error after a
// blur that mixes its patterns as the eye does. Then the time of a 256 x 224 screen and a
// 1024 x 1024 sheet. The converters that know banks (rgbgfx,
// superfamiconv) are not in Debian 12 and give up where the colours do not pack, so they have no
// row. Every row prints; one that cannot be measured reads "error", and the run then exits 1.
//
// Usage: tinvar_bank_bench SCREEN.png SHEET.png PICTURE.png...
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <numeric>
#include <optional>
#include <random>
#include <set>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "core/cancel.h"
#include "core/images/picture_file.h"
#include "core/machines.h"
#include "core/palette_ops.h"
#include "core/path_names.h"
#include "core/picture/bank_packing.h"
#include "core/picture/bank_quantize.h"
#include "core/picture/picture_samples.h"
#include "core/picture/quantize.h"
#include "core/picture/remap.h"
#include "core/safe_write.h"
#include "core/tiles/machine_tiles.h"
#include "core/tiles/tile_set.h"
#include "framework/image_codec.h"

namespace {

const TBankLayout Snes{16, 16, true};
const TTileSize Tile{8, 8};

std::string Figure(std::optional<double> value, const char* format = "%.3f") {
  if (!value) return "error";
  char text[32];
  std::snprintf(text, sizeof text, format, *value);
  return text;
}

// The mean distance x 100 from each pixel to the colour of its entry.
double MeanError(const TPicture& picture, const TPalette& palette,
                 const std::vector<std::uint8_t>& entries) {
  double total = 0;
  for (std::size_t p = 0; p < entries.size(); ++p) {
    total += std::sqrt(
        static_cast<double>(SquaredDistance(LabOf(picture.Pixels[p]), LabOf(palette[entries[p]]))));
  }
  return 100 * total / static_cast<double>(entries.size());
}

// The mean distance x 100 between the picture and its pixels' entries' colours, each first
// blurred with its eight neighbours (a 3 x 3 box, the picture's edge repeated) in linear light:
// what a dithering's pattern looks like from a little way off, where the eye mixes it.
double BlurredError(const TPicture& picture, const TPalette& palette,
                    const std::vector<std::uint8_t>& entries) {
  const int w = picture.Width;
  const int h = picture.Height;
  const auto linear = [](TColor c, int channel) {
    return ChannelToLinear(static_cast<double>((c >> (8 * channel)) & 0xFF));
  };
  const auto blurred = [&](const auto& colourAt, int x, int y) {
    std::array<double, 3> sum{};
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const TColor c = colourAt(std::clamp(x + dx, 0, w - 1), std::clamp(y + dy, 0, h - 1));
        for (int channel = 0; channel < 3; ++channel) sum[channel] += linear(c, channel) / 9;
      }
    }
    return LinearToOkLab(sum[0], sum[1], sum[2]);
  };
  const auto original = [&](int x, int y) {
    return picture.Pixels[static_cast<std::size_t>(y) * w + x];
  };
  const auto shown = [&](int x, int y) {
    return palette[entries[static_cast<std::size_t>(y) * w + x]];
  };
  double total = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const TOkLab a = blurred(original, x, y);
      const TOkLab b = blurred(shown, x, y);
      total += std::sqrt((a.L - b.L) * (a.L - b.L) + (a.A - b.A) * (a.A - b.A) +
                         (a.B - b.B) * (a.B - b.B));
    }
  }
  return 100 * total / (static_cast<double>(w) * h);
}

// Plain k-means in OKLab, as an engineer would write it first: k-means++ seeds (a fixed
// random sequence), ten rounds of Lloyd's method, each centre's colour then as the file keeps
// it (low bits dropped).
std::vector<TColor> PlainKMeans(const std::vector<TColor>& pixels, int count) {
  if (pixels.empty()) return {};
  std::vector<TLab> labs;
  for (const TColor c : pixels) labs.push_back(LabOf(c));
  std::mt19937 random(1);
  std::vector<TLab> centres = {labs[random() % labs.size()]};
  std::vector<float> nearest(labs.size(), INFINITY);
  while (centres.size() < static_cast<std::size_t>(count)) {
    double total = 0;
    for (std::size_t p = 0; p < labs.size(); ++p) {
      nearest[p] = std::min(nearest[p], SquaredDistance(labs[p], centres.back()));
      total += nearest[p];
    }
    if (total == 0) break;
    double pick = std::uniform_real_distribution<double>(0, total)(random);
    std::size_t chosen = 0;
    while (chosen + 1 < labs.size() && (pick -= nearest[chosen]) > 0) ++chosen;
    centres.push_back(labs[chosen]);
  }
  std::vector<std::size_t> owner(labs.size());
  for (int round = 0; round < 10; ++round) {
    std::vector<TLab> sums(centres.size());
    std::vector<float> counts(centres.size());
    for (std::size_t p = 0; p < labs.size(); ++p) {
      std::size_t best = 0;
      for (std::size_t c = 1; c < centres.size(); ++c) {
        if (SquaredDistance(labs[p], centres[c]) < SquaredDistance(labs[p], centres[best]))
          best = c;
      }
      sums[best].L += labs[p].L;
      sums[best].A += labs[p].A;
      sums[best].B += labs[p].B;
      counts[best] += 1;
    }
    for (std::size_t c = 0; c < centres.size(); ++c) {
      if (counts[c] > 0)
        centres[c] = {sums[c].L / counts[c], sums[c].A / counts[c], sums[c].B / counts[c]};
    }
  }
  std::vector<TColor> colours;
  for (const TLab& c : centres)
    colours.push_back(EncodedColor(FromOkLab({c.L, c.A, c.B}), OwnEncoding));
  return colours;
}

// (a) Tiles clustered by mean OKLab colour (k-means, seeded with evenly spaced tiles), a
// palette for each cluster made by perBank, each tile then drawn by the bank that draws it
// best.
TPalette Straightforward(
    const TPicture& picture, const TBankLayout& layout,
    const std::function<std::vector<TColor>(const std::vector<TColor>&)>& perBank) {
  const std::vector<std::vector<TColor>> tiles = TilePixels(picture, Tile);
  std::vector<TLab> means;
  for (const auto& tile : tiles) {
    TLab sum;
    for (const TColor c : tile) {
      const TLab lab = LabOf(c);
      sum.L += lab.L;
      sum.A += lab.A;
      sum.B += lab.B;
    }
    const auto n = static_cast<float>(tile.size());
    means.push_back({sum.L / n, sum.A / n, sum.B / n});
  }
  const auto k = static_cast<std::size_t>(layout.Banks);
  std::vector<TLab> centres;
  for (std::size_t i = 0; i < k; ++i) centres.push_back(means[i * means.size() / k]);
  std::vector<std::size_t> owner(tiles.size());
  for (int round = 0; round < 20; ++round) {
    for (std::size_t t = 0; t < tiles.size(); ++t) {
      std::size_t best = 0;
      for (std::size_t c = 1; c < k; ++c) {
        if (SquaredDistance(means[t], centres[c]) < SquaredDistance(means[t], centres[best]))
          best = c;
      }
      owner[t] = best;
    }
    std::vector<TLab> sums(k);
    std::vector<float> counts(k);
    for (std::size_t t = 0; t < tiles.size(); ++t) {
      sums[owner[t]].L += means[t].L;
      sums[owner[t]].A += means[t].A;
      sums[owner[t]].B += means[t].B;
      counts[owner[t]] += 1;
    }
    for (std::size_t c = 0; c < k; ++c) {
      if (counts[c] > 0)
        centres[c] = {sums[c].L / counts[c], sums[c].A / counts[c], sums[c].B / counts[c]};
    }
  }
  TPalette palette{};
  for (std::size_t c = 0; c < k; ++c) {
    std::vector<TColor> pixels;
    for (std::size_t t = 0; t < tiles.size(); ++t) {
      if (owner[t] == c) pixels.insert(pixels.end(), tiles[t].begin(), tiles[t].end());
    }
    const std::vector<TColor> colours = perBank(pixels);
    std::copy(colours.begin(), colours.end(),
              palette.begin() + layout.FirstDrawn(static_cast<int>(c)));
  }
  return palette;
}

// The error of (a') in a layout.
double OwnPerBank(const TPicture& picture, const TBankLayout& layout) {
  const TPalette palette = Straightforward(picture, layout, [&](const std::vector<TColor>& pixels) {
    return QuantizeColours(pixels, layout.Drawn(), OwnEncoding);
  });
  return MeanError(picture, palette, RemapTiles(picture, palette, layout, Tile, TDither::None));
}

// Tinvar's error in a layout.
double Searched(const TPicture& picture, const TBankLayout& layout) {
  const TBankColours banks = QuantizeBanks(picture, Tile, layout, OwnEncoding, TPalette{}, {});
  const TPalette palette = PlaceBanks(TPalette{}, banks, layout);
  return MeanError(picture, palette, RemapTiles(picture, palette, layout, Tile, TDither::None));
}

// (b) Each tile with a bank of its own: no set of banks can draw the picture better.
double PerTileBound(const TPicture& picture) {
  double total = 0;
  std::size_t pixels = 0;
  for (const auto& tile : TilePixels(picture, Tile)) {
    total += MeanDistance(tile, QuantizeColours(tile, Snes.Drawn(), OwnEncoding)) *
             static_cast<double>(tile.size());
    pixels += tile.size();
  }
  return total / static_cast<double>(pixels);
}

std::optional<double> Timed(const TPicture& picture) {
  try {
    const auto start = std::chrono::steady_clock::now();
    const TBankColours banks = QuantizeBanks(picture, Tile, Snes, OwnEncoding, TPalette{}, {});
    const TPalette palette = PlaceBanks(TPalette{}, banks, Snes);
    RemapTiles(picture, palette, Snes, Tile, TDither::None);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// File › Export for the machine, as the command line's tiles does it: from the PNG to the
// GBA's tiles, map and palette words written (16 banks of 16, as the layout above); and the
// time the storing of each tile once takes, from the same cut without it.
struct TTilesTimes {
  double Whole = 0;
  double Dedupe = 0;
  std::size_t Tiles = 0;
};
std::optional<TTilesTimes> TimedTiles(const std::string& path, const std::string& folder) {
  try {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const TPicture picture = ReadPictureFile(path, QtImageCodec());
    const TMachine& gba = *MachineNamed("gba");
    const TTileFormat& format = TileFormatOf(gba);
    TPalette palette{};
    palette = PlaceBanks(
        palette, QuantizeBanks(picture, Tile, gba.Banks, {gba.Encoding, gba.Levels}, palette, {}),
        gba.Banks);
    const TPalette shown = ShownColours(palette, gba.Encoding, gba.Levels);
    const std::vector<std::uint8_t> entries =
        PixelEntries(picture, shown, gba.Banks, Tile, TDither::None);
    const auto cutStart = Clock::now();
    // A sheet is tiles alone, more than one map can name; a screen has its map.
    const bool sheet = picture.Width * picture.Height > 256 * 256;
    const TMachineTiles tiles =
        CutTiles(entries, picture.Width, picture.Height, gba.Banks, format, {.ForMap = !sheet});
    const std::chrono::duration<double> cut = Clock::now() - cutStart;
    WriteFileSafely(folder + "/title.chr", TileBytes(tiles, format));
    if (!sheet) WriteFileSafely(folder + "/title.map", MapBytes(tiles, format));
    WriteFileSafely(folder + "/title.pal", PaletteBytes(palette, gba.Banks, gba.Encoding));
    const std::chrono::duration<double> whole = Clock::now() - start;
    const auto plainStart = Clock::now();
    CutTiles(entries, picture.Width, picture.Height, gba.Banks, format,
             {.Flips = false, .Dedupe = false, .ForMap = false});
    const std::chrono::duration<double> plain = Clock::now() - plainStart;
    return TTilesTimes{whole.count(), std::max(0.0, cut.count() - plain.count()),
                       tiles.Tiles.size()};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

// A level's rooms as one set on the SNES (tinvar tiles ROOM... --machine snes): the set's tiles,
// mean error and time beside each room fitted to the banks alone, in one run.
bool LevelRows(const std::vector<std::string>& rooms) {
  const TMachine& snes = *MachineNamed("snes");
  const TShownCodes codes{snes.Encoding, snes.Levels};
  const TTileFormat& format = TileFormatOf(snes);
  std::printf("\nA level of %zu rooms as one set, %s: tiles stored, mean error, seconds\n",
              rooms.size(), MachineCaption(snes).c_str());
  std::printf("%-24s %8s %8s %8s\n", "", "tiles", "error", "seconds");
  std::optional<double> setError, setSeconds, aloneError, aloneSeconds;
  std::optional<std::size_t> setTiles, aloneTiles;
  try {
    std::vector<TPicture> pictures;
    std::vector<std::pair<int, int>> sizes;
    for (const std::string& room : rooms) {
      pictures.push_back(ReadPictureFile(room, QtImageCodec()));
      sizes.emplace_back(pictures.back().Width, pictures.back().Height);
    }
    const auto start = std::chrono::steady_clock::now();
    const TStackedPictures stack = StackPictures(pictures);
    const TPalette palette = PlaceBanks(
        TPalette{}, QuantizeBanks(stack.Picture, Tile, snes.Banks, codes, TPalette{}, {}),
        snes.Banks);
    const TPalette shown = ShownColours(palette, snes.Encoding, snes.Levels);
    const std::vector<std::uint8_t> entries =
        PixelEntries(stack.Picture, shown, snes.Banks, Tile, TDither::None);
    const TTileSet set = CutTileSet(entries, stack, sizes, snes.Banks, format, {}, rooms);
    setSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    setTiles = set.Tiles.Tiles.size();
    setError = MeanError(stack.Picture, shown, entries);
    double seconds = 0;
    double error = 0;
    std::size_t tiles = 0;
    for (const TPicture& picture : pictures) {
      const auto one = std::chrono::steady_clock::now();
      const TPalette own = PlaceBanks(
          TPalette{}, QuantizeBanks(picture, Tile, snes.Banks, codes, TPalette{}, {}), snes.Banks);
      const TPalette ownShown = ShownColours(own, snes.Encoding, snes.Levels);
      const std::vector<std::uint8_t> ownEntries =
          PixelEntries(picture, ownShown, snes.Banks, Tile, TDither::None);
      tiles +=
          CutTiles(ownEntries, picture.Width, picture.Height, snes.Banks, format, {}).Tiles.size();
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - one).count();
      error += MeanError(picture, ownShown, ownEntries) / static_cast<double>(pictures.size());
    }
    aloneSeconds = seconds;
    aloneError = error;
    aloneTiles = tiles;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "the level: %s\n", error.what());
  }
  const auto count = [](std::optional<std::size_t> n) {
    return n ? std::to_string(*n) : std::string("error");
  };
  std::printf("%-24s %8s %8s %8s\n", "one set", count(setTiles).c_str(), Figure(setError).c_str(),
              Figure(setSeconds).c_str());
  std::printf("%-24s %8s %8s %8s\n", "each room alone (sum)", count(aloneTiles).c_str(),
              Figure(aloneError).c_str(), Figure(aloneSeconds).c_str());
  const bool measured = setError && aloneError;
  const bool met =
      measured && *setTiles <= *aloneTiles && *setError <= 1.05 * *aloneError && *setSeconds < 3;
  std::printf(
      "goals: no more tiles than the rooms alone, error within 5%% of theirs, under 3 s (%s)\n",
      measured ? (met ? "met" : "missed") : "error");
  return measured;
}

int main(int argc, char** argv) {
  // The rooms of a level, after --level, are one tile set's screens.
  std::vector<std::string> level;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) != "--level") continue;
    level.assign(argv + i + 1, argv + argc);
    argc = i;
    break;
  }
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s SCREEN.png SHEET.png PICTURE.png... [--level ROOM.png...]\n",
                 argv[0]);
    return 2;
  }
  bool failed = false;
  std::printf("Packable pictures (256 x 224, tiles 8x8, made from hidden bank colour sets)\n");
  std::printf("%-26s %7s %10s %10s %8s\n", "layout", "hidden", "first-fit", "tinvar", "exact");
  struct TPackable {
    TBankLayout Layout;
    int Hidden;
    unsigned Seed;
  } packables[] = {{{16, 16, false}, 12, 11},
                   {{16, 16, true}, 16, 12},
                   {{8, 4, false}, 8, 13},
                   {{8, 4, true}, 8, 14},
                   {{4, 16, false}, 4, 15}};
  bool packedGoal = true;
  for (const TPackable& p : packables) {
    const TPicture picture =
        PictureSamples::BankedByConstruction(32, 28, Tile, p.Hidden, p.Layout.Drawn(), p.Seed);
    std::vector<std::vector<int>> sets;
    for (const auto& tile : TilePixels(picture, Tile)) {
      std::set<int> distinct(tile.begin(), tile.end());
      sets.emplace_back(distinct.begin(), distinct.end());
    }
    const int firstFit = FirstFitBins(sets, p.Layout.Drawn());
    std::optional<int> used;
    std::optional<bool> exact;
    try {
      const TBankColours banks =
          QuantizeBanks(picture, Tile, p.Layout, OwnEncoding, TPalette{}, {});
      const TPalette palette = PlaceBanks(TPalette{}, banks, p.Layout);
      const auto entries = RemapTiles(picture, palette, p.Layout, Tile, TDither::None);
      used = banks.BanksUsed;
      exact = MeanError(picture, palette, entries) == 0;
    } catch (const std::exception&) {
    }
    std::printf("%-26s %7d %10d %10s %8s\n", BankLayoutTitle(p.Layout).c_str(), p.Hidden, firstFit,
                used ? std::to_string(*used).c_str() : "error",
                exact ? (*exact ? "yes" : "no") : "error");
    if (!used || !exact) failed = true;
    packedGoal &= used && exact && *exact && *used <= p.Hidden;
  }
  std::printf("goal: exact with no more banks than hidden (%s)\n\n", packedGoal ? "met" : "missed");

  std::printf(
      "Real pictures, %s, tiles 8x8: mean OKLab distance x 100 (lower is better)\n"
      "(a) tiles clustered by mean colour, plain k-means per bank; (a') the same with Tinvar's\n"
      "quantiser per bank; (b) each tile quantised alone\n",
      BankLayoutTitle(Snes).c_str());
  std::printf("%-22s %8s %8s %8s %8s %8s %8s %8s\n", "picture", "tinvar", "(a)", "(a')", "(b)",
              "/(a)", "/(a')", "/(b)");
  double sumOurs = 0;
  double sumPlain = 0;
  double sumOwn = 0;
  double sumBound = 0;
  for (int i = 3; i < argc; ++i) {
    std::optional<double> ours;
    std::optional<double> plain;
    std::optional<double> own;
    std::optional<double> bound;
    try {
      const TPicture picture = ReadPictureFile(argv[i], QtImageCodec());
      ours = Searched(picture, Snes);
      const TPalette simple = Straightforward(picture, Snes, [](const std::vector<TColor>& pixels) {
        return PlainKMeans(pixels, Snes.Drawn());
      });
      plain = MeanError(picture, simple, RemapTiles(picture, simple, Snes, Tile, TDither::None));
      own = OwnPerBank(picture, Snes);
      bound = PerTileBound(picture);
    } catch (const std::exception&) {
    }
    const auto ratio = [](std::optional<double> a,
                          std::optional<double> b) -> std::optional<double> {
      if (!a || !b || *b == 0) return std::nullopt;
      return *a / *b;
    };
    std::printf("%-22s %8s %8s %8s %8s %8s %8s %8s\n", ExtractName(argv[i]).c_str(),
                Figure(ours).c_str(), Figure(plain).c_str(), Figure(own).c_str(),
                Figure(bound).c_str(), Figure(ratio(ours, plain)).c_str(),
                Figure(ratio(ours, own)).c_str(), Figure(ratio(ours, bound)).c_str());
    std::fflush(stdout);
    if (!ours || !plain || !own || !bound) {
      failed = true;
      continue;
    }
    sumOurs += *ours;
    sumPlain += *plain;
    sumOwn += *own;
    sumBound += *bound;
  }
  const double toPlain = sumPlain > 0 ? sumOurs / sumPlain : 0;
  const double toOwn = sumOwn > 0 ? sumOurs / sumOwn : 0;
  const double toBound = sumBound > 0 ? sumOurs / sumBound : 0;
  std::printf("%-22s %8s %8s %8s %8s %8.3f %8.3f %8.3f\n", "mean", "", "", "", "", toPlain, toOwn,
              toBound);
  std::printf("goals: at most 0.85 of (a) (%s); within 1.5 x (b) (%s)\n\n",
              toPlain <= 0.85 ? "met" : "missed", toBound <= 1.5 ? "met" : "missed");

  // Against (a') in each layout: the search is to earn its time on every picture.
  std::printf(
      "Tinvar / (a') in each layout, over the real pictures: geometric mean, the same without\n"
      "the posterised copies (where (a') is within 1%% of (b) already), and the worst picture\n"
      "(goals: mean at most 0.85, no picture above 1.0)\n");
  std::printf("%-44s %8s %8s %8s  %s\n", "layout", "mean", "unposter", "worst", "worst picture");
  const TBankLayout layouts[] = {{16, 16, false}, {16, 16, true}, {8, 4, false}, {4, 16, false}};
  bool againstOwnGoals = true;
  for (const TBankLayout& layout : layouts) {
    double logs = 0;
    int counted = 0;
    double unposterisedLogs = 0;
    int unposterised = 0;
    std::optional<double> worst;
    std::string worstName;
    bool measured = true;
    for (int i = 3; i < argc; ++i) {
      try {
        const TPicture picture = ReadPictureFile(argv[i], QtImageCodec());
        const double own = OwnPerBank(picture, layout);
        const double ratio = own > 0 ? Searched(picture, layout) / own : 1.0;
        logs += std::log(ratio);
        ++counted;
        if (!ExtractName(argv[i]).ends_with("-24.png")) {
          unposterisedLogs += std::log(ratio);
          ++unposterised;
        }
        if (!worst || ratio > *worst) {
          worst = ratio;
          worstName = ExtractName(argv[i]);
        }
      } catch (const std::exception&) {
        measured = false;
      }
    }
    const std::optional<double> mean =
        measured && counted > 0 ? std::optional(std::exp(logs / counted)) : std::nullopt;
    std::optional<double> unposterisedMean;
    if (measured && unposterised > 0) unposterisedMean = std::exp(unposterisedLogs / unposterised);
    std::printf("%-44s %8s %8s %8s  %s\n", BankLayoutTitle(layout).c_str(), Figure(mean).c_str(),
                Figure(unposterisedMean).c_str(), Figure(measured ? worst : std::nullopt).c_str(),
                worstName.c_str());
    std::fflush(stdout);
    if (!mean) failed = true;
    againstOwnGoals &= mean && *mean <= 0.85 && *worst <= 1.0;
  }
  std::printf("goals: %s\n\n", againstOwnGoals ? "met" : "missed");

  // Each dithering within the banks, judged as a viewer sees it from a little way off.
  std::printf(
      "Dithering within the banks, %s, over the real pictures: the mean OKLab distance x 100\n"
      "after a 3 x 3 blur in linear light of both pictures, and without; the remap's time on\n"
      "the screen (seconds)\n",
      BankLayoutTitle(Snes).c_str());
  std::printf("%-12s %8s %8s %8s\n", "dithering", "blurred", "plain", "screen");
  {
    std::vector<TPicture> pictures;
    std::vector<TPalette> palettes;
    bool read = true;
    for (int i = 3; i < argc; ++i) {
      try {
        pictures.push_back(ReadPictureFile(argv[i], QtImageCodec()));
        palettes.push_back(PlaceBanks(
            TPalette{}, QuantizeBanks(pictures.back(), Tile, Snes, OwnEncoding, TPalette{}, {}),
            Snes));
      } catch (const std::exception&) {
        read = false;
      }
    }
    for (const TDither dither : EveryDither) {
      std::optional<double> blurred;
      std::optional<double> plain;
      std::optional<double> took;
      if (read && !pictures.empty()) {
        try {
          double blurSum = 0;
          double plainSum = 0;
          for (std::size_t p = 0; p < pictures.size(); ++p) {
            const auto start = std::chrono::steady_clock::now();
            const std::vector<std::uint8_t> entries =
                RemapTiles(pictures[p], palettes[p], Snes, Tile, dither);
            const std::chrono::duration<double> remap = std::chrono::steady_clock::now() - start;
            if (p == 0) took = remap.count();
            blurSum += BlurredError(pictures[p], palettes[p], entries);
            plainSum += MeanError(pictures[p], palettes[p], entries);
          }
          blurred = blurSum / static_cast<double>(pictures.size());
          plain = plainSum / static_cast<double>(pictures.size());
        } catch (const std::exception&) {
        }
      }
      std::printf("%-12s %8s %8s %8s\n", DitherName(dither).c_str(), Figure(blurred).c_str(),
                  Figure(plain).c_str(), Figure(took).c_str());
      if (!blurred || !took) failed = true;
    }
  }
  std::printf("\n");

  std::printf("Time, palette and mapped picture, %s (seconds)\n", BankLayoutTitle(Snes).c_str());
  const char* names[2] = {"screen (goal 1 s)", "sheet (goal 10 s)"};
  for (int i = 0; i < 2; ++i) {
    std::optional<double> took;
    std::string size = "?";
    try {
      const TPicture picture = ReadPictureFile(argv[1 + i], QtImageCodec());
      size = std::to_string(picture.Width) + " x " + std::to_string(picture.Height);
      took = Timed(picture);
    } catch (const std::exception&) {
    }
    std::printf("%-20s %-12s %8s\n", names[i], size.c_str(), Figure(took).c_str());
    if (!took) failed = true;
  }

  // Tiles that each hold 16 of the picture's 256 colours: no 16 banks of 16 can draw them,
  // and the packer is to see that at once rather than search towards it.
  {
    TPicture sixteen;
    sixteen.Width = sixteen.Height = 1024;
    std::mt19937 random(5);
    std::vector<TColor> colours(256);
    for (TColor& c : colours) c = random() & 0xFFFFFF;
    sixteen.Pixels.resize(1024 * 1024);
    std::vector<int> order(256);
    std::iota(order.begin(), order.end(), 0);
    for (int ty = 0; ty < 128; ++ty) {
      for (int tx = 0; tx < 128; ++tx) {
        std::shuffle(order.begin(), order.end(), random);
        for (int p = 0; p < 64; ++p) {
          sixteen.Pixels[static_cast<std::size_t>((ty * 8 + p / 8) * 1024 + tx * 8 + p % 8)] =
              colours[static_cast<std::size_t>(order[static_cast<std::size_t>(p % 16)])];
        }
      }
    }
    const std::optional<double> took = Timed(sixteen);
    std::printf("%-20s %-12s %8s\n", "16-colour tiles (goal 10 s)", "1024 x 1024",
                Figure(took).c_str());
    if (!took) failed = true;
  }

  // Cancel: the bank search on an 18-megapixel photograph asked to stop at moments through
  // its work, and how long it takes to end after each ask (goal: 0.2 s).
  {
    const bool smoke = std::getenv("TINVAR_BENCH_SMOKE") != nullptr;  // the row only runs
    const TPicture photo = PictureSamples::Photo(smoke ? 320 : 5200, smoke ? 200 : 3464, 7);
    double longest = 0;
    bool measuredCancel = true;
    for (const double after : {0.05, 0.3, 0.8, 1.5, 2.5, 4.0}) {
      if (smoke && after > 0.3) break;
      std::stop_source stop;
      std::chrono::steady_clock::time_point ended;
      std::thread search([&] {
        try {
          QuantizeBanks(photo, Tile, Snes, OwnEncoding, TPalette{}, {}, stop.get_token());
        } catch (const ECancelled&) {
        } catch (const std::exception&) {
          measuredCancel = false;
        }
        ended = std::chrono::steady_clock::now();
      });
      std::this_thread::sleep_for(std::chrono::duration<double>(after));
      const auto asked = std::chrono::steady_clock::now();
      stop.request_stop();
      search.join();
      longest = std::max(longest, std::chrono::duration<double>(ended - asked).count());
    }
    std::printf("%-20s %-12s %8s\n", "cancel (goal 0.2 s)",
                (std::to_string(photo.Width) + " x " + std::to_string(photo.Height)).c_str(),
                Figure(measuredCancel ? std::optional(longest) : std::nullopt).c_str());
    if (!measuredCancel) failed = true;
  }

  std::printf(
      "\nMachine tiles, %s (tinvar tiles --machine gba): the PNG to the tiles, map\n"
      "and palette written (seconds), and the share of storing each tile once\n",
      MachineCaption(*MachineNamed("gba")).c_str());
  std::printf("%-20s %8s %8s %8s\n", "picture", "seconds", "tiles", "dedupe");
  const char* tileNames[2] = {"screen (goal 1 s)", "sheet (goal 10 s)"};
  char folder[] = "/tmp/tinvar-tiles-bench-XXXXXX";
  const bool made = mkdtemp(folder) != nullptr;
  bool tilesGoals = made;
  for (int i = 0; i < 2; ++i) {
    const std::optional<TTilesTimes> times = made ? TimedTiles(argv[1 + i], folder) : std::nullopt;
    const std::optional<double> share =
        times ? std::optional(times->Dedupe / times->Whole) : std::nullopt;
    std::printf("%-20s %8s %8s %8s\n", tileNames[i],
                Figure(times ? std::optional(times->Whole) : std::nullopt).c_str(),
                times ? std::to_string(times->Tiles).c_str() : "error",
                share ? (Figure(100 * *share, "%.1f") + "%").c_str() : "error");
    if (!times) failed = true;
    tilesGoals = tilesGoals && times && times->Whole <= (i == 0 ? 1.0 : 10.0) && *share < 0.05;
  }
  if (made) std::filesystem::remove_all(folder);
  std::printf("goals: screen under 1 s, sheet under 10 s, dedupe under 5%% of the whole (%s)\n",
              tilesGoals ? "met" : "missed");
  if (!level.empty() && !LevelRows(level)) failed = true;
  return failed ? 1 : 0;
}
