// Pictures and colours the picture tests share: greys, a truecolour picture of given
// pixels, a picture with the look of a photograph, and the nearest colour by a scan.
#pragma once

#include <algorithm>
#include <random>
#include <vector>

#include "core/image.h"
#include "core/picture/oklab_search.h"

namespace PictureSamples {

inline TColor Grey(int level) {
  return level | level << 8 | level << 16;
}

inline TPicture Truecolour(int width, int height, std::vector<TColor> pixels) {
  return TPicture{width, height, std::move(pixels), {}, {}};
}

// A picture with the look of a photograph: smooth gradients, two hues and noise.
inline TPicture Photo(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> noise(-6, 6);
  std::vector<TColor> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto channel = [&](int v) { return std::clamp(v + noise(random), 0, 255); };
      pixels.push_back(channel(x * 255 / width) | channel(y * 255 / height) << 8 |
                       channel((x + y) * 120 / (width + height) + 60) << 16);
    }
  }
  return Truecolour(width, height, pixels);
}

// The nearest colour by scanning every one: the lowest position among equally near.
inline int BruteNearest(const std::vector<TLab>& labs, const TLab& query) {
  int best = 0;
  for (int i = 1; i < static_cast<int>(labs.size()); ++i) {
    if (SquaredDistance(labs[i], query) < SquaredDistance(labs[best], query)) best = i;
  }
  return best;
}

}  // namespace PictureSamples
