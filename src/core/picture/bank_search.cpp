#include "core/picture/bank_search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <future>
#include <iterator>
#include <map>
#include <memory>
#include <numeric>
#include <optional>

#include "core/cancel.h"
#include "core/picture/oklab_search.h"
#include "core/picture/quantize.h"
#include "core/progress.h"

// The colour a code shows nearest to a colour in OKLab: among the fields around those of the
// levels at or below it, one step down, none or one up in each channel, each as the encoding
// holds it: in OKLab the nearest need not be each channel's nearest level.
TColor NearestShown(TColor color, const TShownCodes& codes) {
  if (codes.Shows(color)) return color;
  std::array<int, 3> below{};
  for (int c = 0; c < 3; ++c) {
    below[static_cast<std::size_t>(c)] = codes.FieldBelow(c, (color >> (8 * c)) & 0xFF);
  }
  const TLab want = LabOf(color);
  TColor best = codes.Shown(codes.KeptOf(below));
  float bestDistance = SquaredDistance(LabOf(best), want);
  for (int steps = 0; steps < 27; ++steps) {
    std::array<int, 3> moved{};
    for (int c = 0, rest = steps; c < 3; ++c, rest /= 3) {
      const auto k = static_cast<std::size_t>(c);
      moved[k] = std::clamp(below[k] + rest % 3 - 1, 0, codes.Top(c));
    }
    const TColor candidate = codes.Shown(codes.KeptOf(moved));
    const float d = SquaredDistance(LabOf(candidate), want);
    if (d < bestDistance) {
      bestDistance = d;
      best = candidate;
    }
  }
  return best;
}

std::vector<TColor> DarkestFirst(std::vector<TColor> colours) {
  std::sort(colours.begin(), colours.end(), [](TColor a, TColor b) {
    const float la = LabOf(a).L;
    const float lb = LabOf(b).L;
    return la != lb ? la < lb : a < b;
  });
  return colours;
}

namespace {

// Tiles of the same colours, counted once and weighed by how many there are.
struct TKind {
  std::vector<TColor> Colours;  // distinct
  std::vector<TLab> Labs;
  std::vector<float> Counts;
  std::vector<std::size_t> Tiles;
};

// A large picture's banks are chosen from a sample of its kinds of tile, and every tile is
// drawn from them after: the search's time stops growing with the picture past the sample.
// A screen (896 tiles of 8 x 8) has far fewer kinds than that, and is searched whole.
constexpr std::size_t MostKindsSearched = 2048;

// The kinds are told apart among a sample of the tiles, eight for each kind searched: a sheet of
// 1024 x 1024 is read whole, and an 18-megapixel photograph's 281,000 tiles are not all sorted
// and kept (which took a second and a half, and as long again to let go of when stopped).
constexpr std::size_t MostTilesGrouped = 8 * MostKindsSearched;

// Evenly through the picture, in the order its tiles are read.
std::vector<std::size_t> SampledTiles(const std::vector<std::size_t>& tiles, std::size_t most) {
  if (tiles.size() <= most) return tiles;
  std::vector<std::size_t> kept;
  kept.reserve(most);
  for (std::size_t t = 0; t < most; ++t) kept.push_back(tiles[t * tiles.size() / most]);
  return kept;
}

// Evenly through the picture, in the order its tiles are read, each kind with its own weight.
std::vector<TKind> Sampled(std::vector<TKind> kinds, std::size_t most) {
  if (kinds.size() <= most) return kinds;
  std::vector<TKind> kept;
  kept.reserve(most);
  for (std::size_t k = 0; k < most; ++k) kept.push_back(std::move(kinds[k * kinds.size() / most]));
  return kept;
}

std::vector<TKind> KindsOf(const std::vector<std::vector<TColor>>& tiles,
                           const std::vector<std::size_t>& which, const std::stop_token& stop) {
  std::map<std::vector<std::pair<TColor, std::uint32_t>>, std::size_t> seen;
  std::vector<TKind> kinds;
  std::vector<TColor> sorted;
  for (const std::size_t t : which) {
    if (t % 1024 == 0) StopIfAsked(stop);
    sorted = tiles[t];
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::pair<TColor, std::uint32_t>> key;
    for (const TColor c : sorted) {
      if (key.empty() || key.back().first != c) key.emplace_back(c, 0);
      ++key.back().second;
    }
    const auto [at, added] = seen.try_emplace(key, kinds.size());
    if (added) {
      TKind kind;
      for (const auto& [c, n] : key) {
        kind.Colours.push_back(c);
        kind.Labs.push_back(LabOf(c));
        kind.Counts.push_back(static_cast<float>(n));
      }
      kinds.push_back(std::move(kind));
    }
    kinds[at->second].Tiles.push_back(t);
  }
  return kinds;
}

// The sum of distances from one tile's pixels to their nearest colours of a bank.
// Once the sum reaches bound the bank cannot draw the tile better: the sum so far is returned.
double Cost(const TKind& kind, const std::vector<TLab>& bank, double bound = INFINITY) {
  if (bank.empty()) return INFINITY;
  double total = 0;
  for (std::size_t i = 0; i < kind.Labs.size() && total < bound; ++i) {
    float best = INFINITY;
    for (const TLab& lab : bank) best = std::min(best, SquaredDistance(kind.Labs[i], lab));
    total += kind.Counts[i] * std::sqrt(static_cast<double>(best));
  }
  return total;
}

std::vector<TLab> LabsOf(const std::vector<TColor>& colours) {
  std::vector<TLab> labs;
  for (const TColor c : colours) labs.push_back(LabOf(c));
  return labs;
}

// Groups of tiles, each with a palette, merged two by two: the pair merged is the one whose
// tiles lose least drawn with the other's palette, the first of equally good ones. What a
// group's tiles cost with another's palette is measured only as far as choosing needs: most
// groups draw each other's tiles far worse than the best merge loses, and a sum stops once it
// is past that (its value then no more than the whole).
class TGroupMerges {
 public:
  TGroupMerges(const std::vector<TKind>& kinds, std::vector<std::vector<std::size_t>> members,
               std::vector<std::vector<TLab>> labs)
      : Kinds(kinds),
        GroupKinds(std::move(members)),
        Labs(std::move(labs)),
        Live(GroupKinds.size()),
        Drawn(GroupKinds.size(), std::vector<TDrawn>(GroupKinds.size())) {
    for (std::size_t g = 0; g < Live.size(); ++g) {
      Live[g] = !GroupKinds[g].empty() && !Labs[g].empty();
      if (Live[g]) Measure(g, g, INFINITY);
    }
  }

  std::size_t Left() const {
    return static_cast<std::size_t>(std::count(Live.begin(), Live.end(), true));
  }
  bool Alive(std::size_t group) const { return Live[group]; }
  const std::vector<std::size_t>& Members(std::size_t group) const { return GroupKinds[group]; }

  // The pair (into, gone) whose merge loses least: the pairs in order of the least each may
  // lose, each measured until none can lose less than the best so far.
  std::pair<std::size_t, std::size_t> LeastLoss() {
    Pairs.clear();
    for (std::size_t a = 0; a < Live.size(); ++a) {
      for (std::size_t b = 0; b < Live.size() && Live[a]; ++b) {
        if (b != a && Live[b]) Pairs.emplace_back(a, b);
      }
    }
    const auto leastLoss = [&](const std::pair<std::size_t, std::size_t>& p) {
      return Drawn[p.first][p.second].Value - Drawn[p.second][p.second].Value;
    };
    std::stable_sort(Pairs.begin(), Pairs.end(),
                     [&](const auto& p, const auto& q) { return leastLoss(p) < leastLoss(q); });
    std::pair<std::size_t, std::size_t> chosen{0, 0};
    double least = INFINITY;
    for (const auto& pair : Pairs) {
      if (leastLoss(pair) > least) break;
      const auto [a, b] = pair;
      const TDrawn d = Measure(a, b, least + Drawn[b][b].Value);
      const double loss = d.Value - Drawn[b][b].Value;
      if (d.Exact && (loss < least || (loss == least && pair < chosen))) {
        least = loss;
        chosen = pair;
      }
    }
    return chosen;
  }

  // Group gone's tiles join group into's, which draws with labs from now on. The merged
  // group's tiles drawn with another's palette cost what the two groups' did; every group's
  // tiles drawn with its new palette are measured again when needed.
  void Merge(std::size_t into, std::size_t gone, std::vector<TLab> labs) {
    GroupKinds[into].insert(GroupKinds[into].end(), GroupKinds[gone].begin(),
                            GroupKinds[gone].end());
    GroupKinds[gone].clear();
    Live[gone] = false;
    Labs[into] = std::move(labs);
    for (std::size_t x = 0; x < Live.size(); ++x) {
      if (!Live[x]) continue;
      Drawn[x][into] = {Drawn[x][into].Value + Drawn[x][gone].Value,
                        Drawn[x][into].Exact && Drawn[x][gone].Exact};
      Drawn[into][x] = {};
    }
    Measure(into, into, INFINITY);
  }

 private:
  struct TDrawn {
    double Value = 0;
    bool Exact = false;
  };

  // Group b's tiles drawn with group a's palette, summed until the sum reaches bound.
  TDrawn Measure(std::size_t a, std::size_t b, double bound) {
    TDrawn& d = Drawn[a][b];
    if (d.Exact || d.Value >= bound) return d;
    double total = 0;
    d.Exact = true;
    for (const std::size_t k : GroupKinds[b]) {
      const auto weight = static_cast<double>(Kinds[k].Tiles.size());
      total += Cost(Kinds[k], Labs[a], (bound - total) / weight) * weight;
      if (total >= bound) {
        d.Exact = false;
        break;
      }
    }
    d.Value = total;
    return d;
  }

  const std::vector<TKind>& Kinds;
  std::vector<std::vector<std::size_t>> GroupKinds;
  std::vector<std::vector<TLab>> Labs;
  std::vector<bool> Live;
  std::vector<std::vector<TDrawn>> Drawn;  // [a][b]: group b's tiles with group a's palette
  std::vector<std::pair<std::size_t, std::size_t>> Pairs;
};

// The least share of the error a round of the search is to save for the search to go on.
constexpr double MinimumGain = 0.001;
// A bank's palette is made again only once the tiles it gained or lost weigh a tenth of its
// own: a few tiles more or less barely move its colours, and the search's rounds then cost a
// third less with the same pictures in the end.
constexpr double Slack = 0.1;

class TTileClusters {
 public:
  // Every bank is there from the start, empty and fixed until it is added: a start may find
  // fewer groups of tiles than banks, and a move may then seed any of them.
  TTileClusters(const std::vector<std::vector<TColor>>& tiles, const std::vector<TKind>& kinds,
                int banks, int colours, const TShownCodes& codes, const std::stop_token& stop)
      : Tiles(tiles),
        Kinds(kinds),
        Colours(colours),
        Codes(codes),
        Stop(stop),
        Owner(Kinds.size(), -1),
        Best(Kinds.size(), INFINITY),
        Palettes(static_cast<std::size_t>(banks)),
        Labs(Palettes.size()),
        Fixed(Palettes.size(), true),
        MadeFrom(Palettes.size()),
        MadeColours(Palettes.size()),
        Measured(Palettes.size()) {}

  void AddBank(int bank, std::vector<TColor> colours, bool fixed) {
    Labs[static_cast<std::size_t>(bank)] = LabsOf(colours);
    Palettes[static_cast<std::size_t>(bank)] = std::move(colours);
    Fixed[static_cast<std::size_t>(bank)] = fixed;
    for (std::size_t k = 0; k < Kinds.size(); ++k) {
      const double cost = Cost(Kinds[k], Labs[static_cast<std::size_t>(bank)], Best[k]);
      if (cost < Best[k]) {
        Best[k] = cost;
        Owner[k] = bank;
      }
    }
  }

  // The bank's palette made from all the tiles, or from the tile drawn worst now.
  std::vector<TColor> FromAll() const {
    return Quantized([](std::size_t) { return true; });
  }
  std::optional<std::vector<TColor>> FromWorst() const {
    std::size_t worst = Kinds.size();
    double most = 0;
    for (std::size_t k = 0; k < Kinds.size(); ++k) {
      const double weighed = Best[k] * static_cast<double>(Kinds[k].Tiles.size());
      if (weighed > most) {
        most = weighed;
        worst = k;
      }
    }
    if (worst == Kinds.size()) return std::nullopt;
    return Quantized([worst](std::size_t k) { return k == worst; });
  }

  // Rounds of Lloyd's method on the free banks; keeps the palettes of least total cost.
  void Settle(int rounds) {
    double bestTotal = Total();
    TState kept = Saved();
    int idle = 0;
    for (int round = 0; round < rounds; ++round) {
      StopIfAsked(Stop);
      ReportProgress("Choosing banks", round, rounds);
      for (std::size_t b = 0; b < Palettes.size(); ++b) {
        StopIfAsked(Stop);
        if (Fixed[b]) continue;
        std::vector<TColor> colours = OwnColours(b);
        if (colours.empty()) {
          if (const auto worst = FromWorst()) colours = *worst;
        }
        Palettes[b] = Filled(std::move(colours), static_cast<int>(b));
        Labs[b] = LabsOf(Palettes[b]);
      }
      const std::vector<int> before = Owner;
      AssignTiles();
      const double total = Total();
      // The banks' palettes are made afresh each round, not moved downhill, so the rounds
      // wander about their best rather than settle: two rounds without a gain of 0.1% end it.
      idle = total < bestTotal * (1 - MinimumGain) ? 0 : idle + 1;
      if (total < bestTotal) {
        bestTotal = total;
        kept = Saved();
      }
      if (Owner == before || idle == 2) break;
    }
    Restore(std::move(kept));
  }

  // The free banks' palettes made again from their tiles, with the quantiser's full effort,
  // each tile then in its best bank: kept when the picture is drawn better.
  void Finish() {
    const double before = Total();
    TState kept = Saved();
    for (std::size_t b = 0; b < Palettes.size(); ++b) {
      StopIfAsked(Stop);
      if (Fixed[b]) continue;
      std::vector<TColor> colours = Quantized(
          [&](std::size_t k) { return Owner[k] == static_cast<int>(b); }, TQuantizeEffort::Full);
      if (colours.empty()) continue;
      Palettes[b] = Filled(std::move(colours), static_cast<int>(b));
      Labs[b] = LabsOf(Palettes[b]);
    }
    AssignTiles();
    if (Total() >= before) Restore(std::move(kept));
    GiveUnusedColours();
  }

  // A colour that no pixel of its bank's tiles is drawn with becomes the colour (the nearest a
  // code shows) of the pixel the bank draws worst, one by one: the bank's tiles can only
  // be drawn better, and others may come to it.
  void GiveUnusedColours() {
    for (std::size_t b = 0; b < Palettes.size(); ++b) {
      StopIfAsked(Stop);
      if (Fixed[b] || Palettes[b].empty()) continue;
      std::vector<std::pair<std::size_t, std::size_t>> points;  // each kind and colour of it
      for (std::size_t k = 0; k < Kinds.size(); ++k) {
        if (Owner[k] != static_cast<int>(b)) continue;
        for (std::size_t i = 0; i < Kinds[k].Labs.size(); ++i) points.emplace_back(k, i);
      }
      bool changed = false;
      while (!points.empty()) {
        std::vector<bool> used(Labs[b].size(), false);
        double worst = 0;
        TColor worstColour = 0;
        for (const auto& [k, i] : points) {
          std::size_t nearest = 0;
          float least = INFINITY;
          for (std::size_t c = 0; c < Labs[b].size(); ++c) {
            const float d = SquaredDistance(Kinds[k].Labs[i], Labs[b][c]);
            if (d < least) {
              least = d;
              nearest = c;
            }
          }
          used[nearest] = true;
          const double weighed = Kinds[k].Counts[i] * static_cast<double>(Kinds[k].Tiles.size()) *
                                 std::sqrt(static_cast<double>(least));
          if (weighed > worst) {
            worst = weighed;
            worstColour = Kinds[k].Colours[i];
          }
        }
        const auto unused = std::find(used.begin(), used.end(), false);
        if (unused == used.end() || worst == 0) break;
        const TColor nearest = NearestShown(worstColour, Codes);
        if (std::find(Palettes[b].begin(), Palettes[b].end(), nearest) != Palettes[b].end()) break;
        const auto c = static_cast<std::size_t>(unused - used.begin());
        Palettes[b][c] = nearest;
        Labs[b][c] = LabOf(nearest);
        changed = true;
      }
      if (!changed) continue;
      Palettes[b] = DarkestFirst(std::move(Palettes[b]));
      Labs[b] = LabsOf(Palettes[b]);
    }
    AssignTiles();
  }

  // Tiles grouped by k-means (from the tiles farthest apart) on what they look like: the mean
  // colour of their darker half and of their lighter half, so that tiles of one mean but
  // another contrast part; each free bank then takes the palette of one group.
  void SeedByLooks(const std::vector<int>& banks) {
    using TLooks = std::array<float, 6>;
    const auto distance = [](const TLooks& p, const TLooks& q) {
      float sum = 0;
      for (std::size_t d = 0; d < p.size(); ++d) sum += (p[d] - q[d]) * (p[d] - q[d]);
      return sum;
    };
    std::vector<TLooks> looks;
    for (const TKind& kind : Kinds) {
      std::vector<std::size_t> order(kind.Labs.size());
      std::iota(order.begin(), order.end(), std::size_t{0});
      std::sort(order.begin(), order.end(),
                [&](std::size_t a, std::size_t b) { return kind.Labs[a].L < kind.Labs[b].L; });
      float total = 0;
      for (const float n : kind.Counts) total += n;
      TLooks sum{};
      float seen = 0;
      std::array<float, 2> halves{};
      for (const std::size_t i : order) {
        const std::size_t half = seen < total / 2 ? 0 : 3;
        sum[half] += kind.Labs[i].L * kind.Counts[i];
        sum[half + 1] += kind.Labs[i].A * kind.Counts[i];
        sum[half + 2] += kind.Labs[i].B * kind.Counts[i];
        halves[half / 3] += kind.Counts[i];
        seen += kind.Counts[i];
      }
      if (halves[1] == 0) {  // one colour: both halves are it
        std::copy_n(sum.begin(), 3, sum.begin() + 3);
        halves[1] = halves[0];
      }
      for (std::size_t d = 0; d < 6; ++d) sum[d] /= halves[d / 3];
      looks.push_back(sum);
    }
    const std::size_t k = std::min(banks.size(), Kinds.size());
    if (k == 0) return;
    std::vector<TLooks> centres = {looks.front()};
    std::vector<float> nearest(looks.size(), INFINITY);
    while (centres.size() < k) {
      std::size_t far = 0;
      for (std::size_t m = 0; m < looks.size(); ++m) {
        nearest[m] = std::min(nearest[m], distance(looks[m], centres.back()));
        if (nearest[m] > nearest[far]) far = m;
      }
      centres.push_back(looks[far]);
    }
    std::vector<std::size_t> group(looks.size(), 0);
    for (int round = 0; round < 10; ++round) {
      for (std::size_t m = 0; m < looks.size(); ++m) {
        for (std::size_t c = 0; c < k; ++c) {
          if (distance(looks[m], centres[c]) < distance(looks[m], centres[group[m]])) group[m] = c;
        }
      }
      std::vector<TLooks> sums(k);
      std::vector<float> weights(k);
      for (std::size_t m = 0; m < looks.size(); ++m) {
        const auto w = static_cast<float>(Kinds[m].Tiles.size());
        for (std::size_t d = 0; d < 6; ++d) sums[group[m]][d] += looks[m][d] * w;
        weights[group[m]] += w;
      }
      for (std::size_t c = 0; c < k; ++c) {
        if (weights[c] == 0) continue;
        for (std::size_t d = 0; d < 6; ++d) centres[c][d] = sums[c][d] / weights[c];
      }
    }
    for (std::size_t c = 0; c < k; ++c) {
      AddBank(banks[c], Quantized([&](std::size_t m) { return group[m] == c; }), false);
    }
  }

  // Tiles grouped by k-means on their mean colour, seeded with tiles evenly through the
  // picture, each free bank then the palette of one group: with the quantiser's full effort,
  // the grouping a first try makes, sums and all in the same order, so that the search starts
  // from exactly it and is never worse.
  void SeedByMeans(const std::vector<int>& banks, TQuantizeEffort effort) {
    if (banks.empty() || Kinds.empty()) return;
    std::vector<TLab> means;
    std::vector<std::pair<std::size_t, std::size_t>> inOrder;  // each tile and its kind
    for (std::size_t k = 0; k < Kinds.size(); ++k) {
      TLab sum;
      const std::vector<TColor>& pixels = Tiles[Kinds[k].Tiles.front()];
      for (const TColor c : pixels) {
        const TLab lab = LabOf(c);
        sum.L += lab.L;
        sum.A += lab.A;
        sum.B += lab.B;
      }
      const auto n = static_cast<float>(pixels.size());
      means.push_back({sum.L / n, sum.A / n, sum.B / n});
      for (const std::size_t t : Kinds[k].Tiles) inOrder.emplace_back(t, k);
    }
    std::sort(inOrder.begin(), inOrder.end());
    const std::size_t n = banks.size();
    std::vector<TLab> centres;
    for (std::size_t c = 0; c < n; ++c) {
      centres.push_back(means[inOrder[c * inOrder.size() / n].second]);
    }
    std::vector<std::size_t> group(Kinds.size(), 0);
    for (int round = 0; round < 20; ++round) {
      for (std::size_t k = 0; k < Kinds.size(); ++k) {
        group[k] = 0;
        for (std::size_t c = 1; c < n; ++c) {
          if (SquaredDistance(means[k], centres[c]) < SquaredDistance(means[k], centres[group[k]]))
            group[k] = c;
        }
      }
      std::vector<TLab> sums(n);
      std::vector<float> counts(n);
      for (const auto& [t, k] : inOrder) {
        sums[group[k]].L += means[k].L;
        sums[group[k]].A += means[k].A;
        sums[group[k]].B += means[k].B;
        counts[group[k]] += 1;
      }
      for (std::size_t c = 0; c < n; ++c) {
        if (counts[c] > 0)
          centres[c] = {sums[c].L / counts[c], sums[c].A / counts[c], sums[c].B / counts[c]};
      }
    }
    for (std::size_t c = 0; c < n; ++c) {
      StopIfAsked(Stop);
      AddBank(banks[c], Quantized([&](std::size_t k) { return group[k] == c; }, effort), false);
    }
  }

  // Tiles grouped finely first (by their mean colour, four groups a bank, settled a little),
  // then the two groups whose tiles lose least when one's are drawn with the other's palette
  // merged, again and again, until there is a group a bank; each free bank then takes the
  // palette of one group.
  void SeedByMerging(const std::vector<int>& banks) {
    const std::size_t fine = std::min(Kinds.size(), banks.size() * 4);
    if (fine <= banks.size()) {
      SeedByMeans(banks, TQuantizeEffort::Quick);
      return;
    }
    TTileClusters finer(Tiles, Kinds, static_cast<int>(fine), Colours, Codes, Stop);
    std::vector<int> groups(fine);
    std::iota(groups.begin(), groups.end(), 0);
    finer.SeedByMeans(groups, TQuantizeEffort::Quick);
    finer.Settle(2);
    // finer's tiles' banks are the groups' from here on, merged ones too.
    std::vector<std::vector<std::size_t>> members(fine);
    for (std::size_t k = 0; k < Kinds.size(); ++k) {
      if (finer.Owner[k] >= 0) members[static_cast<std::size_t>(finer.Owner[k])].push_back(k);
    }
    std::vector<std::optional<std::vector<TColor>>> palettes(fine);  // of the merged groups
    const auto groupPalette = [&](std::size_t g) {
      return Quantized([&](std::size_t k) { return finer.Owner[k] == static_cast<int>(g); });
    };
    TGroupMerges merges(Kinds, std::move(members), finer.Labs);
    while (merges.Left() > banks.size()) {
      StopIfAsked(Stop);
      const auto [into, gone] = merges.LeastLoss();
      for (const std::size_t k : merges.Members(gone)) finer.Owner[k] = static_cast<int>(into);
      palettes[into] = groupPalette(into);
      merges.Merge(into, gone, LabsOf(*palettes[into]));
    }
    std::size_t next = 0;
    for (std::size_t g = 0; g < fine && next < banks.size(); ++g) {
      if (merges.Alive(g))
        AddBank(banks[next++], palettes[g] ? *palettes[g] : groupPalette(g), false);
    }
  }

  // The free banks, those whose tiles would lose least by going to their next best bank first:
  // the likeliest to do more good elsewhere.
  std::vector<int> LeastUseful(const std::vector<int>& banks) const {
    std::vector<double> loss(Palettes.size(), 0);
    for (std::size_t k = 0; k < Kinds.size(); ++k) {
      if (k % 256 == 0) StopIfAsked(Stop);
      if (Owner[k] < 0) continue;
      double next = INFINITY;
      for (std::size_t b = 0; b < Palettes.size(); ++b) {
        if (static_cast<int>(b) != Owner[k]) next = std::min(next, Cost(Kinds[k], Labs[b], next));
      }
      if (std::isfinite(next)) {
        loss[static_cast<std::size_t>(Owner[k])] +=
            (next - Best[k]) * static_cast<double>(Kinds[k].Tiles.size());
      } else {
        loss[static_cast<std::size_t>(Owner[k])] = INFINITY;
      }
    }
    std::vector<int> order(banks);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      return loss[static_cast<std::size_t>(a)] < loss[static_cast<std::size_t>(b)];
    });
    return order;
  }

  // The bank seeded afresh with the palette of the tile drawn worst, each tile then in the
  // bank that draws it best; false when every tile is drawn exactly.
  bool Reseed(int bank) {
    const std::optional<std::vector<TColor>> worst = FromWorst();
    if (!worst) return false;
    const auto b = static_cast<std::size_t>(bank);
    Palettes[b] = *worst;
    Labs[b] = LabsOf(Palettes[b]);
    Fixed[b] = false;
    AssignTiles();
    return true;
  }

  double Total() const {
    double total = 0;
    for (std::size_t k = 0; k < Kinds.size(); ++k) {
      total += Best[k] * static_cast<double>(Kinds[k].Tiles.size());
    }
    return total;
  }

  const std::vector<std::vector<TColor>>& Banks() const { return Palettes; }
  bool Exact() const {
    return std::all_of(Best.begin(), Best.end(), [](double b) { return b == 0; });
  }
  std::vector<bool> Used() const {
    std::vector<bool> used(Palettes.size(), false);
    for (const int o : Owner) {
      if (o >= 0) used[static_cast<std::size_t>(o)] = true;
    }
    return used;
  }

 private:
  // What a pass may give back: the palettes with their colours in OKLab, each tile's bank and
  // its cost there.
  struct TState {
    std::vector<std::vector<TColor>> Palettes;
    std::vector<std::vector<TLab>> Labs;
    std::vector<int> Owner;
    std::vector<double> Best;
  };
  TState Saved() const { return {Palettes, Labs, Owner, Best}; }
  void Restore(TState state) {
    Palettes = std::move(state.Palettes);
    Labs = std::move(state.Labs);
    Owner = std::move(state.Owner);
    Best = std::move(state.Best);
  }

  // A bank whose tiles have fewer colours than it holds takes, in its spare entries, colours
  // for the tiles drawn worst elsewhere: its own tiles lose nothing, and those may move to it.
  std::vector<TColor> Filled(std::vector<TColor> colours, int bank) const {
    const int spare = Colours - static_cast<int>(colours.size());
    if (spare <= 0) return colours;
    std::vector<std::size_t> order;
    for (std::size_t k = 0; k < Kinds.size(); ++k) {
      if (Owner[k] != bank && Best[k] > 0) order.push_back(k);
    }
    if (order.empty()) return colours;
    const std::size_t few = std::min<std::size_t>(order.size(), 4);
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(few), order.end(),
                      [&](std::size_t a, std::size_t b) {
                        return Best[a] * static_cast<double>(Kinds[a].Tiles.size()) >
                               Best[b] * static_cast<double>(Kinds[b].Tiles.size());
                      });
    order.resize(few);
    std::vector<TColor> more = Quantized(
        [&](std::size_t k) { return std::find(order.begin(), order.end(), k) != order.end(); });
    for (const TColor c : more) {
      if (static_cast<int>(colours.size()) == Colours) break;
      if (std::find(colours.begin(), colours.end(), c) == colours.end()) colours.push_back(c);
    }
    return DarkestFirst(std::move(colours));
  }

  // Each tile in the bank that draws it best. Its bank of before is measured first: it is most
  // often the best still, and its cost bounds the others'.
  void AssignTiles() {
    for (std::size_t b = 0; b < Palettes.size(); ++b) {
      if (Measured[b].Costs.empty() || Measured[b].Labs != Labs[b]) {
        Measured[b] = {Labs[b], std::vector<TMeasure>(Kinds.size())};
      }
    }
    for (std::size_t k = 0; k < Kinds.size(); ++k) {
      if (k % 256 == 0) StopIfAsked(Stop);  // with many banks, a pass takes a tenth of a second
      Best[k] = Owner[k] >= 0 ? CostIn(k, static_cast<std::size_t>(Owner[k]), INFINITY) : INFINITY;
      for (std::size_t b = 0; b < Palettes.size(); ++b) {
        if (static_cast<int>(b) == Owner[k]) continue;
        const double cost = CostIn(k, b, Best[k]);
        if (cost < Best[k]) {
          Best[k] = cost;
          Owner[k] = static_cast<int>(b);
        }
      }
    }
  }

  // A kind's cost in a bank, as Cost measures it with the bound, from what was measured while
  // the bank held the same colours: most banks keep theirs from one round to the next.
  double CostIn(std::size_t kind, std::size_t bank, double bound) {
    TMeasure& known = Measured[bank].Costs[kind];
    if (known.Exact || known.Cost >= bound) return known.Cost;
    known.Cost = Cost(Kinds[kind], Labs[bank], bound);
    known.Exact = known.Cost < bound;
    return known.Cost;
  }

  // The palette of the bank's own tiles. Most banks keep their tiles from one round to the
  // next, and their palettes are kept with the tiles they were made from.
  std::vector<TColor> OwnColours(std::size_t bank) {
    std::vector<std::size_t> own;
    for (std::size_t k = 0; k < Kinds.size(); ++k) {
      if (Owner[k] == static_cast<int>(bank)) own.push_back(k);
    }
    if (!MadeFrom[bank] || Changed(*MadeFrom[bank], own) > Slack * Weight(own)) {
      MadeColours[bank] =
          Quantized([&](std::size_t k) { return Owner[k] == static_cast<int>(bank); });
      MadeFrom[bank] = std::move(own);
    }
    return MadeColours[bank];
  }

  double Weight(const std::vector<std::size_t>& kinds) const {
    double total = 0;
    for (const std::size_t k : kinds) total += static_cast<double>(Kinds[k].Tiles.size());
    return total;
  }
  // The weight of the kinds in one sorted list and not the other.
  double Changed(const std::vector<std::size_t>& was, const std::vector<std::size_t>& now) const {
    std::vector<std::size_t> apart;
    std::set_symmetric_difference(was.begin(), was.end(), now.begin(), now.end(),
                                  std::back_inserter(apart));
    return Weight(apart);
  }

  template <class TTaken>
  std::vector<TColor> Quantized(const TTaken& taken,
                                TQuantizeEffort effort = TQuantizeEffort::Quick) const {
    std::vector<TColor> pixels;
    for (std::size_t k = 0; k < Kinds.size(); ++k) {
      if (!taken(k)) continue;
      for (const std::size_t t : Kinds[k].Tiles) {
        pixels.insert(pixels.end(), Tiles[t].begin(), Tiles[t].end());
      }
    }
    const TProgressMuted step;
    return DarkestFirst(QuantizeShownColours(pixels, Colours, Codes, Stop, effort));
  }

  const std::vector<std::vector<TColor>>& Tiles;
  const std::vector<TKind>& Kinds;
  int Colours;
  const TShownCodes& Codes;
  const std::stop_token& Stop;
  std::vector<int> Owner;
  std::vector<double> Best;
  std::vector<std::vector<TColor>> Palettes;
  std::vector<std::vector<TLab>> Labs;
  std::vector<bool> Fixed;
  std::vector<std::optional<std::vector<std::size_t>>> MadeFrom;
  std::vector<std::vector<TColor>> MadeColours;
  // What AssignTiles measured of each kind in each bank while it held these colours: the cost,
  // or, where the measure stopped at a bound, the cost so far (no more than the cost).
  struct TMeasure {
    double Cost = 0;
    bool Exact = false;
  };
  struct TMeasured {
    std::vector<TLab> Labs;
    std::vector<TMeasure> Costs;
  };
  std::vector<TMeasured> Measured;
};

constexpr int LloydRounds = 16;

// Rounds of moves from the best banks found: in each, the banks whose tiles lose least without
// them are each seeded afresh from the tile drawn worst and everything settled again, side by
// side; the best of those is kept while it gains at least 0.1%.
void Improve(std::unique_ptr<TTileClusters>& best, const std::vector<int>& freeBanks,
             const std::stop_token& stop) {
  constexpr int MostRounds = 8;
  constexpr std::size_t TriesARound = 6;
  for (int round = 0; round < MostRounds && best->Total() > 0; ++round) {
    StopIfAsked(stop);
    ReportProgress("Improving the banks", round, MostRounds);
    std::vector<int> banks = best->LeastUseful(freeBanks);
    banks.resize(std::min(banks.size(), TriesARound));
    std::vector<std::unique_ptr<TTileClusters>> tries;
    std::vector<std::future<void>> running;
    for (const int bank : banks) {
      TTileClusters* tried = tries.emplace_back(std::make_unique<TTileClusters>(*best)).get();
      running.push_back(std::async(std::launch::async, [tried, bank] {
        if (tried->Reseed(bank)) tried->Settle(LloydRounds);
      }));
    }
    for (std::future<void>& run : running) run.get();
    std::unique_ptr<TTileClusters>* chosen = nullptr;
    for (std::unique_ptr<TTileClusters>& tried : tries) {
      if (!chosen || tried->Total() < (*chosen)->Total()) chosen = &tried;
    }
    if (!chosen || (*chosen)->Total() >= best->Total() * (1 - MinimumGain)) break;
    best = std::move(*chosen);
  }
}

}  // namespace

TSearchedBanks SearchBanks(const std::vector<std::vector<TColor>>& tiles,
                           const std::vector<std::size_t>& searched,
                           const std::vector<std::optional<std::vector<TColor>>>& locked,
                           int colours, const TShownCodes& codes, const std::stop_token& stop) {
  ReportProgress("Grouping the tiles");
  const std::vector<TKind> kinds =
      Sampled(KindsOf(tiles, SampledTiles(searched, MostTilesGrouped), stop), MostKindsSearched);
  const int banks = static_cast<int>(locked.size());
  std::vector<int> freeBanks;
  for (int b = 0; b < banks; ++b) {
    if (!locked[static_cast<std::size_t>(b)]) freeBanks.push_back(b);
  }
  const bool anyLocked = static_cast<int>(freeBanks.size()) < banks;
  const auto started = [&] {
    auto clusters = std::make_unique<TTileClusters>(tiles, kinds, banks, colours, codes, stop);
    for (int b = 0; b < banks; ++b) {
      if (const auto& kept = locked[static_cast<std::size_t>(b)]) clusters->AddBank(b, *kept, true);
    }
    return clusters;
  };
  // Four starts, settled side by side, the best kept: tiles grouped by their mean colour (as a
  // first try groups them), by their looks, by merging fine groups, and banks seeded one by
  // one from the tile drawn worst so far. The best is then improved by moves, and its banks
  // made again with the quantiser's full effort.
  std::unique_ptr<TTileClusters> byMeans = started();
  std::future<void> meansSettled = std::async(std::launch::async, [&] {
    byMeans->SeedByMeans(freeBanks, TQuantizeEffort::Full);
    byMeans->Settle(LloydRounds);
  });
  std::unique_ptr<TTileClusters> byLooks = started();
  std::future<void> looksSettled = std::async(std::launch::async, [&] {
    byLooks->SeedByLooks(freeBanks);
    byLooks->Settle(LloydRounds);
  });
  std::unique_ptr<TTileClusters> byMerging = started();
  std::future<void> mergingSettled = std::async(std::launch::async, [&] {
    byMerging->SeedByMerging(freeBanks);
    byMerging->Settle(LloydRounds);
  });
  std::unique_ptr<TTileClusters> byWorst = started();
  for (const int b : freeBanks) {
    StopIfAsked(stop);
    if (b == freeBanks.front() && !anyLocked) {
      byWorst->AddBank(b, byWorst->FromAll(), false);
      continue;
    }
    const std::optional<std::vector<TColor>> worst = byWorst->FromWorst();
    if (!worst) break;
    byWorst->AddBank(b, *worst, false);
  }
  byWorst->Settle(LloydRounds);
  meansSettled.get();
  looksSettled.get();
  mergingSettled.get();
  std::unique_ptr<TTileClusters> best = std::move(byMeans);
  for (std::unique_ptr<TTileClusters>* other : {&byLooks, &byWorst, &byMerging}) {
    if ((*other)->Total() < best->Total()) best = std::move(*other);
  }
  Improve(best, freeBanks, stop);
  best->Finish();
  TSearchedBanks searchedBanks{
      .Banks = best->Banks(), .Used = best->Used(), .Exact = best->Exact()};
  for (int b = 0; b < banks; ++b) {
    if (locked[static_cast<std::size_t>(b)]) {
      searchedBanks.Banks[static_cast<std::size_t>(b)].clear();
    }
  }
  return searchedBanks;
}
