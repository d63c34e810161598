// Tiles and banks chosen together, in OKLab, for tiles whose colours cannot be packed into the
// banks (core/picture/bank_packing.h). Four starts, the best kept: tiles grouped by k-means on
// their mean colours, a bank's palette for each group (the first try anyone makes, sums and
// all, so the result is never worse than it); the same on the mean colours of their darker and
// lighter halves; tiles grouped finely, four groups a bank, then the two groups whose tiles
// lose least drawn with one's palette merged, until there is a group a bank; and banks seeded
// one by one, the first with the palette of all the tiles, each next with the palette of the
// tile the banks so far draw worst. Each start is settled by rounds of Lloyd's method: each
// bank quantised from its tiles' pixels (core/picture/quantize.h, so the colours are those the
// codes show; spare entries filled for the tiles drawn worst elsewhere; a bank whose tiles
// changed by less than a tenth keeps its colours), each tile moved to the bank that draws it
// best, the best seen kept, until two rounds gain under 0.1%. Then rounds of moves: the banks
// whose tiles lose least without them are each seeded afresh from the tile drawn worst and all
// settled again, side by side, the best kept while a round gains 0.1%. Last, each bank is made
// again from its tiles with the quantiser's full effort (the rounds use its quick one), and a
// colour no pixel of its tiles uses becomes that of the pixel it draws worst. Tiles of the same
// colours (repeated, flipped or rearranged) count once, weighed by how many there are; a large
// picture's kinds of tile are told apart among a sample of its tiles, and a sample of those
// kinds is searched.
#pragma once

#include <optional>
#include <stop_token>
#include <vector>

#include "core/color.h"
#include "core/levels.h"

struct TSearchedBanks {
  // Each bank's colours, darkest first; empty for a locked bank and one no tile needed.
  std::vector<std::vector<TColor>> Banks;
  // Whether any tile is drawn from each bank, locked ones too.
  std::vector<bool> Used;
  // Every tile is drawn exactly.
  bool Exact = false;
};

// tiles are every tile's pixels and searched the tiles the banks are chosen for; locked[b]
// holds bank b's colours when it is locked, which it keeps, and nothing when it is free;
// colours is how many a bank draws with. The banks' colours, locked and found, are those the
// codes show, measured against the pixels as the display shows them. Throws ECancelled once
// stop is asked.
TSearchedBanks SearchBanks(const std::vector<std::vector<TColor>>& tiles,
                           const std::vector<std::size_t>& searched,
                           const std::vector<std::optional<std::vector<TColor>>>& locked,
                           int colours, const TShownCodes& codes, const std::stop_token& stop);

// The colour a code shows nearest to a colour in OKLab.
TColor NearestShown(TColor color, const TShownCodes& codes);
// Darkest first, by OKLab lightness, then by value.
std::vector<TColor> DarkestFirst(std::vector<TColor> colours);
