// The nearest-colour search in OKLab against a scan of every colour.
#include <gtest/gtest.h>

#include "core/picture/oklab_search.h"
#include "core/picture/picture_samples.h"

namespace {

using namespace PictureSamples;

TEST(NearestColour, SearchAgreesWithAScanOfEveryColour) {
  for (const unsigned seed : {1u, 2u, 3u}) {
    std::mt19937 random(seed);
    std::vector<TLab> labs;
    for (int i = 0; i < 64; ++i) labs.push_back(LabOf(static_cast<TColor>(random() & 0xFFFFFF)));
    labs.push_back(labs[5]);  // a repeat, never chosen over the first
    const TNearestSearch search(labs);
    for (int q = 0; q < 5000; ++q) {
      const TLab query = LabOf(static_cast<TColor>(random() & 0xFFFFFF));
      ASSERT_EQ(search.Nearest(query), BruteNearest(labs, query)) << "seed " << seed;
    }
  }
}

}  // namespace
