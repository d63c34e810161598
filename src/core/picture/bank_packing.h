// Colour sets packed into as few banks as the search finds: each tile's colours, as the
// encoding holds them, in one bank.
//
// Packing colour sets into banks is NP-hard; the packer takes the sets largest first, each into
// the bank it adds the fewest colours to, and then tries to do with one bank fewer by overload
// and remove: the sets of one bank go where they add least even past the bank's size, and a
// search moves sets out of overfull banks (the move that leaves the least overflow, a set never
// moved straight back) until none is overfull or the search runs out of moves. Sets that cannot
// share a bank two by two are counted first: when more of them than banks are found, it gives
// up before searching.
#pragma once

#include <bitset>
#include <optional>
#include <stop_token>
#include <vector>

#include "core/palette_entry.h"

// A set of colour numbers: a palette has no room for more than 256 in any case.
using TSet = std::bitset<PaletteSize>;

// The sets' bins, fewest found; nothing when they need more than mostBins.
std::optional<std::vector<TSet>> PackSets(std::vector<TSet> sets, int capacity, int mostBins,
                                          const std::stop_token& stop);

// Packs sets of colour numbers (each at most capacity) into as few bins of capacity as the
// search finds: each bin's set, or nothing when more than mostBins would be needed. Exposed for
// its tests.
std::optional<std::vector<std::vector<int>>> PackColourSets(
    const std::vector<std::vector<int>>& sets, int capacity, int mostBins,
    std::stop_token stop = {});
// The bins that first-fit needs for the same sets, in the order given: what the tests compare.
int FirstFitBins(const std::vector<std::vector<int>>& sets, int capacity);
