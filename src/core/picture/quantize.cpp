#include "core/picture/quantize.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <unordered_set>

#include "core/cancel.h"
#include "core/palette_ops.h"
#include "core/picture/oklab_search.h"
#include "core/progress.h"

namespace {

// A cell of the histogram: the mean colour of its pixels, weighed by how many there are.
struct TPoint {
  TLab Lab;
  double Weight = 0;
};

// Cells of 7 bits a channel: finer cells give better centres (6 bits cost about 1% of the
// score). A cell's sums are kept as the dropped bit's count, so 16 bytes hold a cell.
constexpr int CellBits = 7;

// A cell's pixels: how many, how many had each channel's dropped bit set, and how many had
// every channel at a level the display shows (levels lie four or more apart, so those are all
// one colour, the one a code may show in the cell).
struct TCell {
  std::uint32_t Count = 0;
  std::array<std::uint32_t, 3> Odd{};
  std::uint32_t AtLevels = 0;
};

// Which values of each channel are a level the display shows.
class TLevelMarks {
 public:
  explicit TLevelMarks(const TShownCodes& codes) {
    for (int k = 0; k < 3; ++k) {
      for (int field = 0; field <= codes.Top(k); ++field) {
        Marks[static_cast<std::size_t>(k)][static_cast<std::size_t>(codes.Level(k, field))] = 1;
      }
    }
  }
  bool AtLevels(TColor c) const {
    return (Marks[0][static_cast<std::size_t>(c & 0xFF)] &
            Marks[1][static_cast<std::size_t>((c >> 8) & 0xFF)] &
            Marks[2][static_cast<std::size_t>((c >> 16) & 0xFF)]) != 0;
  }
  // The level among two values from even, or -1.
  int LevelFrom(int channel, int even) const {
    const auto& marks = Marks[static_cast<std::size_t>(channel)];
    return marks[static_cast<std::size_t>(even)] != 0       ? even
           : marks[static_cast<std::size_t>(even + 1)] != 0 ? even + 1
                                                            : -1;
  }

 private:
  std::array<std::array<std::uint8_t, 256>, 3> Marks{};
};

std::uint32_t CellKey(TColor c) {
  const auto r = static_cast<std::uint32_t>(c & 0xFF);
  const auto g = static_cast<std::uint32_t>((c >> 8) & 0xFF);
  const auto b = static_cast<std::uint32_t>((c >> 16) & 0xFF);
  return (r >> 1) << (2 * CellBits) | (g >> 1) << CellBits | (b >> 1);
}

void AddPixel(TCell& cell, TColor c, const TLevelMarks& marks) {
  ++cell.Count;
  cell.AtLevels += marks.AtLevels(c) ? 1 : 0;
  cell.Odd[0] += static_cast<std::uint32_t>(c & 1);
  cell.Odd[1] += static_cast<std::uint32_t>((c >> 8) & 1);
  cell.Odd[2] += static_cast<std::uint32_t>((c >> 16) & 1);
}

// A cell's point: the mean colour of its pixels. Where the cell holds a colour a code shows
// exactly, its pixels of that colour are a point of their own at that very colour, so that a
// colour many pixels have is never averaged off one the display shows exactly (half black and
// half (1, 1, 1) would otherwise be one grey that no code shows).
void AddPoints(std::vector<TPoint>& points, std::uint32_t key, const TCell& cell,
               const TShownCodes& codes, const TLevelMarks& marks) {
  constexpr std::uint32_t mask = (1 << CellBits) - 1;
  const std::array<std::uint32_t, 3> fields = {key >> (2 * CellBits), (key >> CellBits) & mask,
                                               key & mask};
  TColor shown = 0;
  bool apart = cell.AtLevels != 0;
  for (int k = 0; k < 3 && apart; ++k) {
    const int level =
        marks.LevelFrom(k, static_cast<int>(fields[static_cast<std::size_t>(k)] << 1));
    apart = level >= 0;
    shown |= level << (8 * k);
  }
  apart = apart && codes.Shows(shown);
  if (apart) points.push_back({LabOf(shown), static_cast<double>(cell.AtLevels)});
  const std::uint32_t rest = apart ? cell.Count - cell.AtLevels : cell.Count;
  if (rest == 0) return;
  const auto n = static_cast<double>(rest);
  const auto channel = [&](std::size_t k) {
    const std::uint32_t odd = cell.Odd[k] - (apart ? cell.AtLevels * ((shown >> (8 * k)) & 1) : 0);
    return static_cast<double>(fields[k] << 1) + odd / n;
  };
  points.push_back({LabOfRgb(channel(0), channel(1), channel(2)), n});
}

// The occupied cells in the order of their keys. A large picture counts into a table of
// every cell (32 MiB); a small one sorts its pixels by cell instead, which costs less than
// the table's pages.
std::vector<TPoint> Histogram(std::span<const TColor> pixels, const TShownCodes& codes) {
  constexpr std::size_t cellCount = std::size_t{1} << (3 * CellBits);
  const TLevelMarks marks(codes);
  std::vector<TPoint> points;
  if (pixels.size() >= cellCount / 4) {
    std::vector<TCell> cells(cellCount);
    for (const TColor c : pixels) AddPixel(cells[CellKey(c)], c, marks);
    for (std::uint32_t key = 0; key < cellCount; ++key) {
      if (cells[key].Count != 0) AddPoints(points, key, cells[key], codes, marks);
    }
    return points;
  }
  std::vector<std::pair<std::uint32_t, TColor>> keyed;
  keyed.reserve(pixels.size());
  for (const TColor c : pixels) keyed.emplace_back(CellKey(c), c);
  std::sort(keyed.begin(), keyed.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < keyed.size();) {
    TCell cell;
    std::size_t end = i;
    for (; end < keyed.size() && keyed[end].first == keyed[i].first; ++end) {
      AddPixel(cell, keyed[end].second, marks);
    }
    AddPoints(points, keyed[i].first, cell, codes, marks);
    i = end;
  }
  return points;
}

float Axis(const TLab& lab, int axis) {
  return axis == 0 ? lab.L : axis == 1 ? lab.A : lab.B;
}

// Running sums of a run of points, from which a box's mean and squared error follow.
struct TMoments {
  double Weight = 0;
  std::array<double, 3> Sum{};
  double Squares = 0;
  void Add(const TPoint& p, double sign = 1) {
    const double w = sign * p.Weight;
    Weight += w;
    double squares = 0;
    for (int axis = 0; axis < 3; ++axis) {
      const double v = Axis(p.Lab, axis);
      Sum[static_cast<std::size_t>(axis)] += w * v;
      squares += v * v;
    }
    Squares += w * squares;
  }
  double Error() const {
    if (Weight <= 0) return 0;
    const double s = Sum[0] * Sum[0] + Sum[1] * Sum[1] + Sum[2] * Sum[2];
    return std::max(0.0, Squares - s / Weight);
  }
  TLab Mean() const {
    return {static_cast<float>(Sum[0] / Weight), static_cast<float>(Sum[1] / Weight),
            static_cast<float>(Sum[2] / Weight)};
  }
};

struct TBox {
  std::size_t Begin = 0;
  std::size_t End = 0;
  TMoments Moments;
};

TMoments MomentsOf(const std::vector<TPoint>& points, const std::vector<std::size_t>& order,
                   std::size_t begin, std::size_t end) {
  TMoments m;
  for (std::size_t i = begin; i < end; ++i) m.Add(points[order[i]]);
  return m;
}

// Splits a box along its widest axis where the two halves leave the least squared error.
std::pair<TBox, TBox> Split(const TBox& box, const std::vector<TPoint>& points,
                            std::vector<std::size_t>& order) {
  const TLab mean = box.Moments.Mean();
  std::array<double, 3> spread{};
  for (std::size_t i = box.Begin; i < box.End; ++i) {
    const TPoint& p = points[order[i]];
    for (int axis = 0; axis < 3; ++axis) {
      const double d = Axis(p.Lab, axis) - Axis(mean, axis);
      spread[static_cast<std::size_t>(axis)] += p.Weight * d * d;
    }
  }
  const int axis =
      static_cast<int>(std::max_element(spread.begin(), spread.end()) - spread.begin());
  const auto first = order.begin() + static_cast<std::ptrdiff_t>(box.Begin);
  const auto last = order.begin() + static_cast<std::ptrdiff_t>(box.End);
  std::sort(first, last, [&](std::size_t a, std::size_t b) {
    const float va = Axis(points[a].Lab, axis);
    const float vb = Axis(points[b].Lab, axis);
    return va != vb ? va < vb : a < b;
  });
  TMoments left;
  TMoments right = box.Moments;
  double bestError = INFINITY;
  std::size_t bestCut = box.Begin + 1;
  for (std::size_t cut = box.Begin + 1; cut < box.End; ++cut) {
    left.Add(points[order[cut - 1]]);
    right.Add(points[order[cut - 1]], -1);
    const double error = left.Error() + right.Error();
    if (error < bestError) {
      bestError = error;
      bestCut = cut;
    }
  }
  return {TBox{box.Begin, bestCut, MomentsOf(points, order, box.Begin, bestCut)},
          TBox{bestCut, box.End, MomentsOf(points, order, bestCut, box.End)}};
}

// Boxes split, the one of largest error first, until there are count of them or none can
// split; their means and weights.
std::vector<TBox> Boxes(const std::vector<TPoint>& points, int count) {
  std::vector<std::size_t> order(points.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::vector<TBox> boxes;
  if (points.empty()) return boxes;
  boxes.push_back({0, points.size(), MomentsOf(points, order, 0, points.size())});
  while (static_cast<int>(boxes.size()) < count) {
    std::size_t chosen = boxes.size();
    double largest = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      if (boxes[i].End - boxes[i].Begin < 2) continue;
      if (chosen == boxes.size() || boxes[i].Moments.Error() > largest) {
        chosen = i;
        largest = boxes[i].Moments.Error();
      }
    }
    if (chosen == boxes.size()) break;
    auto [left, right] = Split(boxes[chosen], points, order);
    boxes[chosen] = left;
    boxes.push_back(right);
  }
  return boxes;
}

// The colours the codes of an encoding show (where the channels share a bit, as the Neo Geo's,
// not all fields are a code), found by their fields.
struct TFieldGrid {
  const TShownCodes& Codes;
  // Calls visit with each colour shown whose fields are within reach of those of the levels
  // at or below the given colour, and that no colour of taken is.
  template <class TVisit>
  void ForFreeColoursAround(TColor around, int reach, const std::unordered_set<TColor>& taken,
                            TVisit visit) const {
    std::array<int, 3> low{};
    std::array<int, 3> high{};
    for (int channel = 0; channel < 3; ++channel) {
      const auto ch = static_cast<std::size_t>(channel);
      const int field = Codes.FieldBelow(channel, (around >> (8 * channel)) & 0xFF);
      low[ch] = std::max(0, field - reach);
      high[ch] = std::min(Codes.Top(channel), field + reach);
    }
    std::array<int, 3> f{};
    for (f[0] = low[0]; f[0] <= high[0]; ++f[0]) {
      for (f[1] = low[1]; f[1] <= high[1]; ++f[1]) {
        for (f[2] = low[2]; f[2] <= high[2]; ++f[2]) {
          const TColor candidate = Codes.ColourOf(f);
          if (taken.count(candidate) == 0 && Codes.Holds(f)) visit(candidate);
        }
      }
    }
  }
};

// Each centre moved to the nearest colour of the encoding not taken by a heavier centre:
// the fields around the centre's own, farther out only when all those are taken.
std::vector<TColor> Snap(const std::vector<TLab>& centres, const std::vector<double>& weights,
                         const TFieldGrid& grid) {
  std::vector<std::size_t> order(centres.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return weights[a] > weights[b]; });
  std::vector<TColor> snapped(centres.size());
  std::unordered_set<TColor> taken;
  for (const std::size_t i : order) {
    const TLab& centre = centres[i];
    const TColor near = FromOkLab({centre.L, centre.A, centre.B});
    float best = INFINITY;
    TColor chosen = 0;
    for (int reach = 1; best == INFINITY; ++reach) {
      grid.ForFreeColoursAround(near, reach, taken, [&](TColor candidate) {
        const float d = SquaredDistance(LabOf(candidate), centre);
        if (d < best) {
          best = d;
          chosen = candidate;
        }
      });
    }
    taken.insert(chosen);
    snapped[i] = chosen;
  }
  return snapped;
}

std::vector<TColor> DarkestFirst(std::vector<TColor> colours) {
  std::vector<std::pair<TLab, TColor>> keyed;
  for (const TColor c : colours) keyed.emplace_back(LabOf(c), c);
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    return a.first.L != b.first.L ? a.first.L < b.first.L : a.second < b.second;
  });
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = keyed[i].second;
  return colours;
}

// The codes of colours shown, in their order.
std::vector<TColor> KeptCodes(std::vector<TColor> shown, const TShownCodes& codes) {
  for (TColor& c : shown) c = codes.Kept(c);
  return shown;
}

struct TStart {
  std::vector<TPoint> Points;
  std::vector<TLab> Centres;
  std::vector<double> Weights;
};

TStart Start(std::span<const TColor> pixels, int count, const TShownCodes& codes) {
  TStart start{Histogram(pixels, codes), {}, {}};
  for (const TBox& box : Boxes(start.Points, std::max(count, 0))) {
    start.Centres.push_back(box.Moments.Mean());
    start.Weights.push_back(box.Moments.Weight);
  }
  return start;
}

// Rounds of k-means with free centres settle the boxes first; rounds on the encoding's
// colours follow until no cell changes its colour.
constexpr int FreeRounds = 20;
constexpr int MostRounds = 24;
// A colour far from where it draws best walks there a field a pass: a photograph's colours
// stop within about six, a few tight clusters of colours' within about twenty.
constexpr int MostRefinements = 32;
constexpr int QuickFreeRounds = 6;
constexpr int QuickRounds = 3;

// Each cell's nearest colour and its cost there (weight x distance); the total.
double Assign(const std::vector<TPoint>& points, const std::vector<TLab>& labs,
              std::vector<int>& owner, std::vector<double>& cost, bool& moved) {
  const TNearestSearch search(labs);
  double total = 0;
  moved = false;
  for (std::size_t p = 0; p < points.size(); ++p) {
    float d2 = 0;
    const int nearest = search.Nearest(points[p].Lab, &d2);
    cost[p] = points[p].Weight * std::sqrt(static_cast<double>(d2));
    total += cost[p];
    moved = moved || owner[p] != nearest;
    owner[p] = nearest;
  }
  return total;
}

std::vector<TLab> LabsOf(const std::vector<TColor>& colours) {
  std::vector<TLab> labs;
  labs.reserve(colours.size());
  for (const TColor c : colours) labs.push_back(LabOf(c));
  return labs;
}

// Lloyd's step: each centre to the mean of the cells it won; a centre that won none goes to
// the cell that costs most where it is.
void MoveCentres(const std::vector<TPoint>& points, const std::vector<int>& owner,
                 const std::vector<double>& cost, std::vector<TLab>& centres,
                 std::vector<double>& weights) {
  std::vector<TMoments> won(centres.size());
  for (std::size_t p = 0; p < points.size(); ++p) {
    won[static_cast<std::size_t>(owner[p])].Add(points[p]);
  }
  std::vector<std::size_t> costliest;
  std::size_t next = 0;
  for (std::size_t c = 0; c < centres.size(); ++c) {
    if (won[c].Weight > 0) {
      centres[c] = won[c].Mean();
      weights[c] = won[c].Weight;
      continue;
    }
    if (costliest.empty()) {
      costliest.resize(points.size());
      std::iota(costliest.begin(), costliest.end(), std::size_t{0});
      std::stable_sort(costliest.begin(), costliest.end(),
                       [&](std::size_t a, std::size_t b) { return cost[a] > cost[b]; });
    }
    centres[c] = points[costliest[next++ % costliest.size()]].Lab;
    weights[c] = 0;
  }
}

// Moves each colour to a neighbouring colour of the encoding (a field one step up or down)
// not in the palette when that lowers the whole cost: the cells it holds go to it there or to
// their next nearest colour, and the cells whose next nearest it is may come to it. Each
// colour is moved once a pass, the cells' two nearest colours being kept up with it (a cell
// whose next nearest is another moved colour may be misjudged, so a pass that does not lower
// the cost, measured whole, is undone and ends the refining). Passes go on until no colour
// moves.
void Refine(const std::vector<TPoint>& points, const TFieldGrid& grid,
            std::vector<TColor>& palette) {
  if (palette.size() < 2) return;
  // Each cell's two nearest colours, and its distances to them.
  struct TNear {
    TNearestSearch::TTwo Two;
    double Nearest = 0;
    double Next = 0;
  };
  std::vector<TNear> two(points.size());
  const auto distance = [](float squared) { return std::sqrt(static_cast<double>(squared)); };
  const auto find = [&](const TNearestSearch& search, std::size_t p) {
    const TNearestSearch::TTwo t = search.NearestTwo(points[p].Lab);
    two[p] = {t, distance(t.NearestDistance), distance(t.NextDistance)};
  };
  const auto total = [&] {
    const TNearestSearch search(LabsOf(palette));
    double sum = 0;
    for (std::size_t p = 0; p < points.size(); ++p) {
      find(search, p);
      sum += points[p].Weight * two[p].Nearest;
    }
    return sum;
  };
  double before = total();
  std::unordered_set<TColor> taken(palette.begin(), palette.end());
  // The colours to try in a pass: all in the first, then those that moved in the last and
  // those sharing a cell with one that did (the others' cells are as they were when no move
  // of theirs helped, but for cells a moved colour came to that were near neither).
  std::vector<bool> tried(palette.size(), true);
  for (int pass = 0; pass < MostRefinements; ++pass) {
    std::vector<bool> toTry(palette.size(), false);
    const auto sharing = [&](std::size_t p) {
      toTry[static_cast<std::size_t>(two[p].Two.Nearest)] = true;
      if (two[p].Two.Next >= 0) toTry[static_cast<std::size_t>(two[p].Two.Next)] = true;
    };
    const std::vector<TColor> kept = palette;
    std::vector<std::vector<std::size_t>> near(palette.size());  // cells held or next
    for (std::size_t p = 0; p < points.size(); ++p) {
      near[static_cast<std::size_t>(two[p].Two.Nearest)].push_back(p);
      if (two[p].Two.Next >= 0) near[static_cast<std::size_t>(two[p].Two.Next)].push_back(p);
    }
    bool moved = false;
    for (std::size_t c = 0; c < palette.size(); ++c) {
      if (!tried[c] || near[c].empty()) continue;
      const int own = static_cast<int>(c);
      // The change of cost with colour c at lab, of the cells near it.
      const auto change = [&](const TLab& lab) {
        double sum = 0;
        // A cell only nears the colour where it is nearer than its nearest (or, for a cell
        // of its own, its next): the root is taken there alone.
        for (const std::size_t p : near[c]) {
          const float there = SquaredDistance(points[p].Lab, lab);
          const TNear& t = two[p];
          if (t.Two.Nearest == own) {
            const double to = there < t.Two.NextDistance ? distance(there) : t.Next;
            sum += points[p].Weight * (to - t.Nearest);
          } else if (there < t.Two.NearestDistance) {
            sum += points[p].Weight * (distance(there) - t.Nearest);
          }
        }
        return sum;
      };
      double best = 0;
      TColor chosen = palette[c];
      grid.ForFreeColoursAround(palette[c], 1, taken, [&](TColor candidate) {
        const double here = change(LabOf(candidate));
        if (here < best) {
          best = here;
          chosen = candidate;
        }
      });
      if (chosen == palette[c]) continue;
      taken.erase(palette[c]);
      taken.insert(chosen);
      palette[c] = chosen;
      moved = true;
      // The cells near the colour have their two nearest found again.
      const TNearestSearch search(LabsOf(palette));
      for (const std::size_t p : near[c]) {
        sharing(p);
        find(search, p);
        sharing(p);
      }
    }
    if (!moved) break;
    tried = std::move(toTry);
    const double after = total();
    if (after >= before) {
      palette = kept;
      break;
    }
    before = after;
  }
}

}  // namespace

std::vector<TColor> StartingColours(std::span<const TColor> pixels, int count,
                                    const TShownCodes& codes) {
  const TStart start = Start(pixels, count, codes);
  return KeptCodes(DarkestFirst(Snap(start.Centres, start.Weights, TFieldGrid{codes})), codes);
}

std::vector<TColor> QuantizeColours(std::span<const TColor> pixels, int count,
                                    const TShownCodes& codes, std::stop_token stop,
                                    TQuantizeEffort effort) {
  return KeptCodes(QuantizeShownColours(pixels, count, codes, std::move(stop), effort), codes);
}

std::vector<TColor> QuantizeShownColours(std::span<const TColor> pixels, int count,
                                         const TShownCodes& codes, std::stop_token stop,
                                         TQuantizeEffort effort) {
  const bool quick = effort == TQuantizeEffort::Quick;
  StopIfAsked(stop);
  TStart start = Start(pixels, count, codes);
  const TFieldGrid grid{codes};
  const std::vector<TPoint>& points = start.Points;
  std::vector<TLab>& centres = start.Centres;
  std::vector<double>& weights = start.Weights;
  if (centres.empty()) return {};
  std::vector<int> owner(points.size(), -1);
  std::vector<double> cost(points.size());
  bool moved = false;
  // The starting palette is the first one measured, so the result is never worse.
  std::vector<TColor> best = Snap(centres, weights, grid);
  double bestCost = Assign(points, LabsOf(best), owner, cost, moved);
  for (int round = 0; round < (quick ? QuickFreeRounds : FreeRounds); ++round) {
    StopIfAsked(stop);
    Assign(points, centres, owner, cost, moved);
    if (!moved) break;
    MoveCentres(points, owner, cost, centres, weights);
  }
  for (int round = 0; round < (quick ? QuickRounds : MostRounds); ++round) {
    StopIfAsked(stop);
    ReportProgress("Choosing colours", round, MostRounds);
    const std::vector<TColor> palette = Snap(centres, weights, grid);
    const double total = Assign(points, LabsOf(palette), owner, cost, moved);
    if (total < bestCost) {
      bestCost = total;
      best = palette;
    }
    if (!moved && round > 0) break;
    MoveCentres(points, owner, cost, centres, weights);
  }
  StopIfAsked(stop);
  if (!quick) Refine(points, grid, best);
  return DarkestFirst(best);
}

double MeanDistance(std::span<const TColor> pixels, std::span<const TColor> palette) {
  if (pixels.empty() || palette.empty()) return 0;
  std::vector<TLab> labs;
  for (const TColor c : palette) labs.push_back(LabOf(c));
  const TNearestSearch search(labs);
  double total = 0;
  for (const TColor pixel : pixels) {
    float d2 = 0;
    search.Nearest(LabOf(pixel), &d2);
    total += std::sqrt(static_cast<double>(d2));
  }
  return 100 * total / static_cast<double>(pixels.size());
}
