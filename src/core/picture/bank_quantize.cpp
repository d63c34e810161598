/*
 * Chooses the colours of a tiled picture's free palette banks in two stages. Pixels are first
 * gathered tile by tile, and each tile becomes a set of numbers standing for shown colours, so
 * that exact packing works on bit sets. Only when a tile's set cannot be completed or the packing
 * finds no answer do the tiles' real pixels go to the slower search. Both paths fill the same
 * result in shown colours and turn them into codes just before returning; a separate step then
 * writes those codes into a palette.
 */
#include "core/picture/bank_quantize.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <optional>

#include "core/cancel.h"
#include "core/picture/bank_packing.h"
#include "core/picture/bank_search.h"
#include "core/progress.h"

namespace {

// Each tile's values of one per-pixel vector of the picture, in the order of TilePixels.
template <class T>
std::vector<std::vector<T>> ByTile(const TPicture& picture, TTileSize tile,
                                   const std::vector<T>& values, const std::stop_token& stop) {
  // Rounded up so that a partial tile counts: 20 pixels across in tiles of 8 give (20 + 7) / 8 = 3
  // columns, the last 4 pixels wide.
  const int across = (picture.Width + tile.Width - 1) / tile.Width;
  const int down = (picture.Height + tile.Height - 1) / tile.Height;
  std::vector<std::vector<T>> tiles(static_cast<std::size_t>(across) *
                                    static_cast<std::size_t>(down));
  for (int y = 0; y < picture.Height; ++y) {
    if (y % 64 == 0) StopIfAsked(stop);
    for (int x = 0; x < picture.Width; ++x) {
      // Pixels are visited row by row, so each tile receives its own in that order too. Two
      // vectors of the same picture split this way match index for index, which the transparency
      // filter in QuantizeBanks relies on.
      tiles[static_cast<std::size_t>((y / tile.Height) * across + x / tile.Width)].push_back(
          values[static_cast<std::size_t>(y) * picture.Width + x]);
    }
  }
  return tiles;
}

std::vector<std::vector<std::uint8_t>> TileClear(const TPicture& picture, TTileSize tile,
                                                 const std::stop_token& stop) {
  return ByTile(picture, tile, picture.Clear, stop);
}

}  // namespace

std::vector<std::vector<TColor>> TilePixels(const TPicture& picture, TTileSize tile,
                                            std::stop_token stop) {
  return ByTile(picture, tile, picture.Pixels, stop);
}

TBankColours QuantizeBanks(const TPicture& picture, TTileSize tile, const TBankLayout& layout,
                           const TShownCodes& codes, const TPalette& current,
                           const std::vector<bool>& locked, std::stop_token stop) {
  StopIfAsked(stop);
  ReportProgress("Reading the tiles' colours");
  const int drawn = layout.Drawn();
  // Where colour 0 is transparent, clear pixels take it and need no colour: a tile is its
  // opaque pixels, and a tile of none needs nothing.
  std::vector<std::vector<TColor>> tiles = TilePixels(picture, tile, stop);
  if (layout.ReserveZero && !picture.Clear.empty()) {
    const std::vector<std::vector<std::uint8_t>> clear = TileClear(picture, tile, stop);
    std::vector<std::vector<TColor>> opaque;
    for (std::size_t t = 0; t < tiles.size(); ++t) {
      std::vector<TColor> kept;
      for (std::size_t p = 0; p < tiles[t].size(); ++p) {
        if (clear[t][p] == 0) kept.push_back(tiles[t][p]);
      }
      // Dropping a tile shifts the ones after it, so from here an index no longer gives a place in
      // the picture. The result holds banks only, not which tile uses which.
      if (!kept.empty()) opaque.push_back(std::move(kept));
    }
    tiles = std::move(opaque);
  }
  TBankColours result;
  result.Banks.resize(static_cast<std::size_t>(layout.Banks));
  // The locked list may be shorter than the number of banks; those past its end are free.
  const auto isLocked = [&](int b) {
    return static_cast<std::size_t>(b) < locked.size() && locked[static_cast<std::size_t>(b)];
  };
  std::vector<int> freeBanks;
  std::vector<TSet> lockedSets;
  // Everything is chosen among the colours the codes show, as the pixels are seen; the codes
  // are kept at the end.
  std::map<TColor, int> number;  // shown colours of locked banks and tiles, numbered
  std::vector<TColor> numbered;
  // Numbers are given in order of first sight, and numbered turns them back into colours. They can
  // run past what a TSet holds, so callers compare with PaletteSize before setting a bit.
  const auto numberOf = [&](TColor c) {
    const auto [at, added] = number.try_emplace(c, static_cast<int>(numbered.size()));
    if (added) numbered.push_back(c);
    return at->second;
  };
  std::map<TColor, TColor> nearest;
  // The 0 is only a placeholder, overwritten at once; NearestShown, which tries up to 27
  // candidates, runs once for each distinct colour.
  const auto nearestOf = [&](TColor c) {
    const auto [at, added] = nearest.try_emplace(c, 0);
    if (added) at->second = NearestShown(c, codes);
    return at->second;
  };
  const auto keepCodes = [&] {
    for (std::vector<TColor>& bank : result.Banks) {
      for (TColor& c : bank) c = codes.Kept(c);
    }
  };
  int lockedCount = 0;
  for (int b = 0; b < layout.Banks; ++b) {
    if (!isLocked(b)) {
      freeBanks.push_back(b);
      continue;
    }
    ++lockedCount;
    TSet set;
    for (int i = 0; i < drawn; ++i) {
      const int n =
          numberOf(codes.Shown(current[static_cast<std::size_t>(layout.FirstDrawn(b) + i)]));
      if (n < PaletteSize) set.set(static_cast<std::size_t>(n));
    }
    lockedSets.push_back(set);
  }
  // Each tile's colours as the nearest codes show them; the tiles a locked bank draws exactly
  // are done.
  std::vector<std::size_t> open;
  std::vector<TSet> openSets;
  bool packable = true;
  for (std::size_t t = 0; t < tiles.size(); ++t) {
    if (t % 1024 == 0) StopIfAsked(stop);
    TSet set;
    bool fits = true;
    for (const TColor c : tiles[t]) {
      const int n = numberOf(nearestOf(c));
      if (n >= PaletteSize) {
        fits = false;
        break;
      }
      set.set(static_cast<std::size_t>(n));
    }
    // A tile is done when nothing of its set is left outside a locked one: {1, 3} against {1, 2,
    // 3} leaves none. The fits test comes first because a set cut short by the break above could
    // pass wrongly.
    if (fits && std::any_of(lockedSets.begin(), lockedSets.end(),
                            [&](const TSet& l) { return (set & ~l).none(); })) {
      continue;
    }
    open.push_back(t);
    openSets.push_back(set);
    // One tile with an incomplete set rules out packing for the whole picture, yet the tile stays
    // in open for the search.
    packable = packable && fits;
  }
  StopIfAsked(stop);
  ReportProgress("Packing the tiles' colours into banks");
  if (packable) {
    if (const auto bins = PackSets(openSets, drawn, static_cast<int>(freeBanks.size()), stop)) {
      for (std::size_t i = 0; i < bins->size(); ++i) {
        std::vector<TColor> colours;
        const TSet& bin = (*bins)[i];
        // _Find_next returns the bitset's size when no bit is left, which ends the loop.
        for (std::size_t c = bin._Find_first(); c < bin.size(); c = bin._Find_next(c)) {
          colours.push_back(numbered[c]);
        }
        result.Banks[static_cast<std::size_t>(freeBanks[i])] = DarkestFirst(std::move(colours));
      }
      result.Packed = true;
      result.BanksUsed = lockedCount + static_cast<int>(bins->size());
      keepCodes();
      return result;
    }
  }
  // An entry without a value tells SearchBanks that the bank is free to choose.
  std::vector<std::optional<std::vector<TColor>>> lockedColours(
      static_cast<std::size_t>(layout.Banks));
  for (int b = 0; b < layout.Banks; ++b) {
    if (!isLocked(b)) continue;
    std::vector<TColor>& shown = lockedColours[static_cast<std::size_t>(b)].emplace();
    for (int i = 0; i < drawn; ++i) {
      shown.push_back(codes.Shown(current[static_cast<std::size_t>(layout.FirstDrawn(b) + i)]));
    }
  }
  std::vector<std::size_t> everyTile(tiles.size());
  std::iota(everyTile.begin(), everyTile.end(), std::size_t{0});
  // With locked banks the search also gets the tiles they draw exactly, or a bank serving only
  // those could be missing from Used. With none locked, no tile was skipped and open already lists
  // them all.
  const TSearchedBanks searched =
      SearchBanks(tiles, lockedCount > 0 ? everyTile : open, lockedColours, drawn, codes, stop);
  result.Banks = searched.Banks;
  result.BanksUsed = static_cast<int>(std::count(searched.Used.begin(), searched.Used.end(), true));
  result.Packed = searched.Exact;
  keepCodes();
  return result;
}

TPalette PlaceBanks(TPalette current, const TBankColours& banks, const TBankLayout& layout) {
  for (std::size_t b = 0; b < banks.Banks.size(); ++b) {
    const std::vector<TColor>& colours = banks.Banks[b];
    // An empty bank copies nothing, which is how locked and unneeded banks keep their entries. A
    // bank of 3 colours replaces just its first 3 drawn entries.
    std::copy(colours.begin(), colours.end(),
              current.begin() + layout.FirstDrawn(static_cast<int>(b)));
  }
  return current;
}
