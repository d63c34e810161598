#include "core/picture/oklab_search.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

double Linear(double channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The linear value of each 8-bit channel, so that a pixel's OKLab costs three cube roots.
const std::array<double, 256>& LinearTable() {
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    for (int i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = Linear(i);
    return t;
  }();
  return table;
}

// OKLab from linear sRGB, with Björn Ottosson's matrices (the same as the editor's ToOkLab).
TLab LabOfLinear(double r, double g, double b) {
  const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
  const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
  const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
  return {static_cast<float>(0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s),
          static_cast<float>(1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s),
          static_cast<float>(0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s)};
}

}  // namespace

TLab LabOf(TColor color) {
  const auto& linear = LinearTable();
  return LabOfLinear(linear[static_cast<std::size_t>(color & 0xFF)],
                     linear[static_cast<std::size_t>((color >> 8) & 0xFF)],
                     linear[static_cast<std::size_t>((color >> 16) & 0xFF)]);
}

TLab LabOfRgb(double red, double green, double blue) {
  return LabOfLinear(Linear(red), Linear(green), Linear(blue));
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

int TNearestSearch::Nearest(const TLab& query, float* squaredDistance) const {
  const auto start = std::lower_bound(Sorted.begin(), Sorted.end(), query.L,
                                      [](const TSorted& s, float l) { return s.Lab.L < l; });
  float best = INFINITY;
  int bestPosition = -1;
  const auto consider = [&](const TSorted& s) {
    const float d = SquaredDistance(s.Lab, query);
    if (d < best || (d == best && s.Position < bestPosition)) {
      best = d;
      bestPosition = s.Position;
    }
  };
  // Upwards and downwards in lightness, each stopping where lightness alone is farther than
  // the best: nothing beyond can be nearer, nor as near.
  for (auto up = start; up != Sorted.end(); ++up) {
    const float dl = up->Lab.L - query.L;
    if (dl * dl > best) break;
    consider(*up);
  }
  for (auto down = start; down != Sorted.begin();) {
    --down;
    const float dl = query.L - down->Lab.L;
    if (dl * dl > best) break;
    consider(*down);
  }
  if (squaredDistance != nullptr) *squaredDistance = best;
  return bestPosition;
}
