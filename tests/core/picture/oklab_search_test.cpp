// The nearest-colour search in OKLab against a scan of every colour.
#include <gtest/gtest.h>

#include <cmath>

#include "core/picture/oklab_search.h"
#include "core/picture/picture_samples.h"

namespace {

using namespace PictureSamples;

// The nearest and next nearest by a scan: the first of equally near ones each time.
std::pair<int, int> BruteNearestTwo(const std::vector<TLab>& labs, const TLab& query) {
  const int nearest = BruteNearest(labs, query);
  // Stays -1 when the list holds a single colour, since the loop then has nothing left to compare.
  int next = -1;
  for (int i = 0; i < static_cast<int>(labs.size()); ++i) {
    // Skipped by position, not by colour, so a repeat of the nearest colour can still come next,
    // at the same distance.
    if (i == nearest) continue;
    const auto at = static_cast<std::size_t>(i);
    if (next < 0 || SquaredDistance(labs[at], query) <
                        SquaredDistance(labs[static_cast<std::size_t>(next)], query)) {
      next = i;
    }
  }
  return {nearest, next};
}

TEST(NearestColour, SearchAgreesWithAScanOfEveryColour) {
  for (const unsigned seed : {1u, 2u, 3u}) {
    std::mt19937 random(seed);
    std::vector<TLab> labs;
    for (int i = 0; i < 64; ++i) labs.push_back(LabOf(static_cast<TColor>(random() & 0xFFFFFF)));
    labs.push_back(labs[5]);  // a repeat, never chosen over the first
    const TNearestSearch search(labs);
    for (int q = 0; q < 5000; ++q) {
      // The first query is exactly the repeated colour: positions 5 and 64 both lie at distance 0,
      // so it checks the order of ties, 5 before 64 unless another draw has that colour too.
      const TLab query = q == 0 ? labs[5] : LabOf(static_cast<TColor>(random() & 0xFFFFFF));
      ASSERT_EQ(search.Nearest(query), BruteNearest(labs, query)) << "seed " << seed;
      const TNearestSearch::TTwo two = search.NearestTwo(query);
      ASSERT_EQ(std::make_pair(two.Nearest, two.Next), BruteNearestTwo(labs, query))
          << "seed " << seed << " query " << q;
      // Compared exactly, with no tolerance. The assertion above has already matched Next to the
      // scan's, which is a valid position among 65 colours, so the index cannot be -1.
      ASSERT_EQ(two.NextDistance, SquaredDistance(labs[static_cast<std::size_t>(two.Next)], query));
    }
  }
}

TEST(NearestColour, NextOfOneColourIsNone) {
  const std::vector<TLab> one = {LabOf(0x336699)};
  const TNearestSearch::TTwo two = TNearestSearch(one).NearestTwo(LabOf(0x000000));
  EXPECT_EQ(two.Nearest, 0);
  EXPECT_EQ(two.Next, -1);
  EXPECT_TRUE(std::isinf(two.NextDistance));
}

}  // namespace
