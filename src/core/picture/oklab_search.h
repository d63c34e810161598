// Nearest colours in OKLab: the search that the preview's remap, the quantiser and the
// quality score share.
#pragma once

#include <cmath>
#include <span>
#include <vector>

#include "core/color.h"

// OKLab (as core/palette_ops.h converts it) in single precision: the searches compare
// millions of distances.
struct TLab {
  float L = 0;
  float A = 0;
  float B = 0;
  friend bool operator==(const TLab&, const TLab&) = default;
};

TLab LabOf(TColor color);
// A colour whose channels (0..255) need not be whole, as a histogram's mean is.
TLab LabOfRgb(double red, double green, double blue);

inline float SquaredDistance(const TLab& p, const TLab& q) {
  const float dl = p.L - q.L;
  const float da = p.A - q.A;
  const float db = p.B - q.B;
  return dl * dl + da * da + db * db;
}

// The nearest of a set of colours to any colour: the lowest position among equally near
// ones, as a scan from the first would find. The set is kept sorted by lightness and a
// search walks out from the query's lightness, stopping once lightness alone is farther
// than the best found.
class TNearestSearch {
 public:
  explicit TNearestSearch(std::span<const TLab> colours);
  // The position in the given set, and the squared distance to it.
  int Nearest(const TLab& query, float* squaredDistance = nullptr) const;
  // The nearest, as above, and in around the positions (in order) of every colour that is at
  // most slack farther from the query than the nearest is.
  int NearestAndAround(const TLab& query, float slack, std::vector<int>& around) const;
  // The nearest and the next nearest (-1 and infinity when there is one colour), with their
  // squared distances.
  struct TTwo {
    int Nearest = -1;
    float NearestDistance = INFINITY;
    int Next = -1;
    float NextDistance = INFINITY;
  };
  TTwo NearestTwo(const TLab& query) const;

 private:
  struct TSorted {
    TLab Lab;
    int Position;
  };
  // Calls consider with each colour from the query's lightness upwards, then downwards, each
  // way stopping where lightness alone puts a colour past reach() (squared): nothing beyond
  // is nearer.
  template <class TConsider, class TReach>
  void WalkOut(const TLab& query, TConsider consider, TReach reach) const;
  std::vector<TSorted> Sorted;
};
