#include "core/picture/bank_packing.h"

#include <algorithm>
#include <array>
#include <map>
#include <numeric>
#include <random>

#include "core/cancel.h"

namespace {

struct TBin {
  TSet Colours;
  std::array<std::uint16_t, PaletteSize> Count{};  // how many of the bin's sets hold each
  int Size() const { return static_cast<int>(Colours.count()); }
  void Add(const TSet& set) {
    for (std::size_t c = set._Find_first(); c < set.size(); c = set._Find_next(c)) {
      if (Count[c]++ == 0) Colours.set(c);
    }
  }
  void Remove(const TSet& set) {
    for (std::size_t c = set._Find_first(); c < set.size(); c = set._Find_next(c)) {
      if (--Count[c] == 0) Colours.reset(c);
    }
  }
  // How many colours the bin would lose without the set.
  int OnlyIn(const TSet& set) const {
    int only = 0;
    for (std::size_t c = set._Find_first(); c < set.size(); c = set._Find_next(c)) {
      only += Count[c] == 1 ? 1 : 0;
    }
    return only;
  }
};

int Over(int size, int capacity) {
  return std::max(0, size - capacity);
}

// Largest first, each set into the bin it adds the fewest colours to without overflowing it
// (the first such bin on a tie), or a new bin.
std::vector<int> BestFit(const std::vector<TSet>& sets, int capacity, int& bins) {
  std::vector<std::size_t> order(sets.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return sets[a].count() > sets[b].count(); });
  std::vector<TSet> held;
  std::vector<int> bin(sets.size(), -1);
  for (const std::size_t s : order) {
    int chosen = -1;
    std::size_t fewest = sets[s].count() + 1;
    for (std::size_t b = 0; b < held.size(); ++b) {
      const TSet joined = held[b] | sets[s];
      const std::size_t added = joined.count() - held[b].count();
      if (joined.count() <= static_cast<std::size_t>(capacity) && added < fewest) {
        fewest = added;
        chosen = static_cast<int>(b);
      }
    }
    if (chosen < 0) {
      chosen = static_cast<int>(held.size());
      held.emplace_back();
    }
    held[static_cast<std::size_t>(chosen)] |= sets[s];
    bin[s] = chosen;
  }
  bins = static_cast<int>(held.size());
  return bin;
}

// Moves a search may make before it gives up on one bin fewer, and in all.
constexpr int MovesPerTry = 4000;
constexpr long MovesInAll = 200000;

// Overload and remove: the sets of bin gone go to the other bins where they add least, past
// the capacity if need be, and a tabu search moves sets out of overfull bins. On success the
// assignment uses bins - 1 bins.
bool WithoutBin(const std::vector<TSet>& sets, int capacity, int gone, std::vector<int>& assigned,
                int bins, std::mt19937& random, long& movesLeft, const std::stop_token& stop) {
  std::vector<int> bin(assigned);
  std::vector<TBin> state(static_cast<std::size_t>(bins - 1));
  const auto renumber = [gone](int b) { return b > gone ? b - 1 : b; };
  std::vector<std::size_t> homeless;
  for (std::size_t s = 0; s < sets.size(); ++s) {
    if (bin[s] == gone) {
      homeless.push_back(s);
      continue;
    }
    bin[s] = renumber(bin[s]);
    state[static_cast<std::size_t>(bin[s])].Add(sets[s]);
  }
  for (const std::size_t s : homeless) {
    std::size_t best = 0;
    long fewest = -1;
    for (std::size_t b = 0; b < state.size(); ++b) {
      const long added = static_cast<long>((sets[s] & ~state[b].Colours).count());
      if (fewest < 0 || added < fewest) {
        fewest = added;
        best = b;
      }
    }
    bin[s] = static_cast<int>(best);
    state[best].Add(sets[s]);
  }
  // A set may not go back to the bin it just left until this move.
  std::vector<std::pair<int, int>> tabu(sets.size(), {-1, 0});
  std::vector<std::vector<std::size_t>> members(state.size());
  for (int move = 0; move < MovesPerTry && movesLeft > 0; ++move, --movesLeft) {
    if (move % 256 == 0) StopIfAsked(stop);
    std::vector<std::size_t> overfull;
    for (std::size_t b = 0; b < state.size(); ++b) {
      if (state[b].Size() > capacity) overfull.push_back(b);
    }
    if (overfull.empty()) {
      assigned = bin;
      return true;
    }
    const std::size_t from = overfull[random() % overfull.size()];
    const int fromOver = Over(state[from].Size(), capacity);
    int bestDelta = 0;
    std::size_t bestSet = sets.size();
    std::size_t bestTo = 0;
    int ties = 0;
    for (std::size_t s = 0; s < sets.size(); ++s) {
      if (bin[s] != static_cast<int>(from)) continue;
      const int freed = state[from].OnlyIn(sets[s]);
      const int leaving = Over(state[from].Size() - freed, capacity) - fromOver;
      for (std::size_t to = 0; to < state.size(); ++to) {
        if (to == from) continue;
        if (tabu[s].first == static_cast<int>(to) && tabu[s].second > move) continue;
        const int added = static_cast<int>((sets[s] & ~state[to].Colours).count());
        const int delta =
            leaving + Over(state[to].Size() + added, capacity) - Over(state[to].Size(), capacity);
        if (bestSet == sets.size() || delta < bestDelta) {
          bestDelta = delta;
          bestSet = s;
          bestTo = to;
          ties = 1;
        } else if (delta == bestDelta && random() % static_cast<unsigned>(++ties) == 0) {
          bestSet = s;
          bestTo = to;
        }
      }
    }
    if (bestSet == sets.size()) break;
    state[from].Remove(sets[bestSet]);
    state[bestTo].Add(sets[bestSet]);
    bin[bestSet] = static_cast<int>(bestTo);
    tabu[bestSet] = {static_cast<int>(from), move + 7 + static_cast<int>(random() % 5)};
  }
  return false;
}

std::vector<TSet> Binned(const std::vector<TSet>& sets, const std::vector<int>& bin, int bins) {
  std::vector<TSet> colours(static_cast<std::size_t>(bins));
  for (std::size_t s = 0; s < sets.size(); ++s)
    colours[static_cast<std::size_t>(bin[s])] |= sets[s];
  return colours;
}

}  // namespace

std::optional<std::vector<TSet>> PackSets(std::vector<TSet> sets, int capacity, int mostBins,
                                          const std::stop_token& stop) {
  TSet all;
  for (const TSet& s : sets) {
    if (static_cast<int>(s.count()) > capacity) return std::nullopt;
    all |= s;
  }
  const int lowest = std::max(1, static_cast<int>((all.count() + capacity - 1) / capacity));
  if (lowest > mostBins) return std::nullopt;
  if (all.none()) return std::vector<TSet>{};
  // A set inside another goes wherever that one goes.
  std::sort(sets.begin(), sets.end(),
            [](const TSet& a, const TSet& b) { return a.count() > b.count(); });
  std::vector<TSet> kept;
  for (const TSet& s : sets) {
    if (std::none_of(kept.begin(), kept.end(), [&](const TSet& k) { return (s & ~k).none(); })) {
      kept.push_back(s);
    }
  }
  // Sets that cannot share a bin two by two (together more colours than a bin holds) each
  // need one of their own: when more of them are found than mostBins, no packing can do, and
  // the search is not begun. Found greedily, largest first, and only past half a bin, where
  // every two of them may conflict; the search stops once it has more than it needs.
  std::vector<const TSet*> apart;
  for (const TSet& s : kept) {
    if (static_cast<int>(s.count()) * 2 <= capacity) break;
    if (std::all_of(apart.begin(), apart.end(),
                    [&](const TSet* a) { return static_cast<int>((*a | s).count()) > capacity; })) {
      apart.push_back(&s);
      if (static_cast<int>(apart.size()) > mostBins) return std::nullopt;
    }
  }
  const int least = std::max(lowest, static_cast<int>(apart.size()));
  int bins = 0;
  std::vector<int> assigned = BestFit(kept, capacity, bins);
  std::mt19937 random(1);
  long movesLeft = MovesInAll;
  while (bins > least && movesLeft > 0) {
    // The bins with the fewest colours are the likeliest to be done without.
    const std::vector<TSet> colours = Binned(kept, assigned, bins);
    std::vector<int> order(static_cast<std::size_t>(bins));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      return colours[static_cast<std::size_t>(a)].count() <
             colours[static_cast<std::size_t>(b)].count();
    });
    bool fewer = false;
    for (const int gone : order) {
      if (WithoutBin(kept, capacity, gone, assigned, bins, random, movesLeft, stop)) {
        fewer = true;
        break;
      }
      if (movesLeft <= 0) break;
    }
    if (!fewer) break;
    --bins;
  }
  if (bins > mostBins) return std::nullopt;
  return Binned(kept, assigned, bins);
}

std::optional<std::vector<std::vector<int>>> PackColourSets(
    const std::vector<std::vector<int>>& sets, int capacity, int mostBins, std::stop_token stop) {
  std::map<int, std::size_t> number;
  std::vector<int> colour;
  std::vector<TSet> bitsets;
  for (const std::vector<int>& set : sets) {
    TSet bits;
    for (const int c : set) {
      const auto [at, added] = number.try_emplace(c, colour.size());
      if (added) colour.push_back(c);
      if (at->second >= bits.size()) return std::nullopt;
      bits.set(at->second);
    }
    bitsets.push_back(bits);
  }
  const std::optional<std::vector<TSet>> bins = PackSets(bitsets, capacity, mostBins, stop);
  if (!bins) return std::nullopt;
  std::vector<std::vector<int>> packed;
  for (const TSet& bin : *bins) {
    std::vector<int>& out = packed.emplace_back();
    for (std::size_t c = bin._Find_first(); c < bin.size(); c = bin._Find_next(c)) {
      out.push_back(colour[c]);
    }
  }
  return packed;
}

int FirstFitBins(const std::vector<std::vector<int>>& sets, int capacity) {
  std::vector<std::vector<int>> bins;
  for (const std::vector<int>& set : sets) {
    bool placed = false;
    for (std::vector<int>& bin : bins) {
      std::vector<int> joined = bin;
      for (const int c : set) {
        if (std::find(joined.begin(), joined.end(), c) == joined.end()) joined.push_back(c);
      }
      if (static_cast<int>(joined.size()) <= capacity) {
        bin = joined;
        placed = true;
        break;
      }
    }
    if (!placed) bins.push_back(set);
  }
  return static_cast<int>(bins.size());
}
