/*
 * Converts colours to single-precision OKLab and finds the nearest members of a fixed set to a
 * query. The constructor sorts the set by lightness, keeping each colour's place in the caller's
 * span, and the three searches share one walk over that order. Each search hands the walk a
 * callback that records candidates and another that gives the current limit, so every improvement
 * shortens the rest of the walk. The sorted set is not changed after construction.
 */
#include "core/picture/oklab_search.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/palette_ops.h"

namespace {

// The linear value of each 8-bit channel, so that a pixel's OKLab costs three cube roots.
const std::array<double, 256>& LinearTable() {
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    for (int i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = ChannelToLinear(i);
    return t;
  }();
  return table;
}

float Square(float value) {
  return value * value;
}

// Whether a colour at squared distance d and position comes before the one found so far: the
// nearer, and of equally near ones the lower position, as a scan from the first would keep.
bool Before(float d, int position, float found, int foundPosition) {
  // The walk meets colours in lightness order, not position order, so ties have to be settled by
  // position here.
  return d < found || (d == found && position < foundPosition);
}

TLab Single(const TOkLab& lab) {
  return {static_cast<float>(lab.L), static_cast<float>(lab.A), static_cast<float>(lab.B)};
}

}  // namespace

TLab LabOf(TColor color) {
  const auto& linear = LinearTable();
  // Red is the lowest byte: 0x336699 gives red 0x99, green 0x66 and blue 0x33.
  return Single(LinearToOkLab(linear[static_cast<std::size_t>(color & 0xFF)],
                              linear[static_cast<std::size_t>((color >> 8) & 0xFF)],
                              linear[static_cast<std::size_t>((color >> 16) & 0xFF)]));
}

TLab LabOfRgb(double red, double green, double blue) {
  return Single(LinearToOkLab(ChannelToLinear(red), ChannelToLinear(green), ChannelToLinear(blue)));
}

TNearestSearch::TNearestSearch(std::span<const TLab> colours) {
  Sorted.reserve(colours.size());
  for (std::size_t i = 0; i < colours.size(); ++i) {
    Sorted.push_back({colours[i], static_cast<int>(i)});
  }
  std::sort(Sorted.begin(), Sorted.end(), [](const TSorted& a, const TSorted& b) {
    return a.Lab.L != b.Lab.L ? a.Lab.L < b.Lab.L : a.Position < b.Position;
  });
}

template <class TConsider, class TReach>
void TNearestSearch::WalkOut(const TLab& query, TConsider consider, TReach reach) const {
  // Starts at the first colour not darker than the query; the downward loop takes the rest, so no
  // colour is considered twice.
  const auto start = std::lower_bound(Sorted.begin(), Sorted.end(), query.L,
                                      [](const TSorted& s, float l) { return s.Lab.L < l; });
  // The limit is asked for again at each step because consider may have lowered it. Equality goes
  // on, since an equally near colour with a lower position may still come.
  for (auto up = start; up != Sorted.end() && Square(up->Lab.L - query.L) <= reach(); ++up) {
    consider(*up);
  }
  for (auto down = start; down != Sorted.begin();) {
    --down;
    if (Square(query.L - down->Lab.L) > reach()) break;
    consider(*down);
  }
}

// An empty set gives -1 and an infinite distance.
int TNearestSearch::Nearest(const TLab& query, float* squaredDistance) const {
  float best = INFINITY;
  int bestPosition = -1;
  WalkOut(
      query,
      [&](const TSorted& s) {
        const float d = SquaredDistance(s.Lab, query);
        if (Before(d, s.Position, best, bestPosition)) {
          best = d;
          bestPosition = s.Position;
        }
      },
      [&] { return best; });
  if (squaredDistance != nullptr) *squaredDistance = best;
  return bestPosition;
}

int TNearestSearch::NearestAndAround(const TLab& query, float slack,
                                     std::vector<int>& around) const {
  thread_local std::vector<std::pair<int, float>> seen;
  seen.clear();
  float best = INFINITY;
  int bestPosition = -1;
  float reach = INFINITY;  // (sqrt(best) + slack) squared
  WalkOut(
      query,
      [&](const TSorted& s) {
        const float d = SquaredDistance(s.Lab, query);
        if (Before(d, s.Position, best, bestPosition)) {
          best = d;
          bestPosition = s.Position;
          // With best 0.04 and slack 0.1 this is (0.2 + 0.1) squared, 0.09.
          reach = Square(std::sqrt(best) + slack);
        }
        if (d <= reach) seen.emplace_back(s.Position, d);
      },
      [&] { return reach; });
  around.clear();
  // The limit may have shrunk since a colour was noted, so each is tested again: one noted at 0.25
  // goes if the limit ended at 0.09.
  for (const auto& [position, d] : seen) {
    if (d <= reach) around.push_back(position);
  }
  std::sort(around.begin(), around.end());
  return bestPosition;
}

// The walk is limited by the second distance, which stays infinite until two colours are found.
TNearestSearch::TTwo TNearestSearch::NearestTwo(const TLab& query) const {
  TTwo two;
  WalkOut(
      query,
      [&](const TSorted& s) {
        const float d = SquaredDistance(s.Lab, query);
        if (Before(d, s.Position, two.NearestDistance, two.Nearest)) {
          // The old nearest must move down before it is overwritten, or the runner-up would be
          // lost.
          two.Next = two.Nearest;
          two.NextDistance = two.NearestDistance;
          two.Nearest = s.Position;
          two.NearestDistance = d;
        } else if (Before(d, s.Position, two.NextDistance, two.Next)) {
          two.Next = s.Position;
          two.NextDistance = d;
        }
      },
      [&] { return two.NextDistance; });
  return two;
}
