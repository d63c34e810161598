// Pictures and colours the picture tests share: greys, a truecolour picture of given
// pixels, a picture with the look of a photograph, and the nearest colour by a scan.
#pragma once

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "core/banks.h"
#include "core/entry_encoding.h"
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

// A picture that banks can draw exactly, by construction: hidden sets of drawn colours each
// (every set shares a quarter of its colours with the next, so that packing them greedily
// goes wrong), and every tile drawn with a random part, at least half, of one set. The colours
// are RGB565's own, or those colour makes of random bits.
inline TPicture BankedByConstruction(int tilesAcross, int tilesDown, TTileSize tile, int hidden,
                                     int drawn, unsigned seed,
                                     const std::function<TColor(std::uint32_t)>& colour = {}) {
  std::mt19937 random(seed);
  std::vector<std::vector<TColor>> sets(static_cast<std::size_t>(hidden));
  std::vector<TColor> used;
  const auto fresh = [&] {
    for (;;) {
      const auto bits = static_cast<std::uint32_t>(random());
      const TColor c =
          colour ? colour(bits) : EncodedColor(static_cast<TColor>(bits & 0xFFFFFF), OwnEncoding);
      if (std::find(used.begin(), used.end(), c) == used.end()) {
        used.push_back(c);
        return c;
      }
    }
  };
  const int shared = drawn / 4;
  for (int s = 0; s < hidden; ++s) {
    auto& set = sets[static_cast<std::size_t>(s)];
    if (s > 0) {
      const auto& before = sets[static_cast<std::size_t>(s - 1)];
      set.assign(before.end() - shared, before.end());
    }
    while (static_cast<int>(set.size()) < drawn) set.push_back(fresh());
  }
  const int width = tilesAcross * tile.Width;
  const int height = tilesDown * tile.Height;
  std::vector<TColor> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int ty = 0; ty < tilesDown; ++ty) {
    for (int tx = 0; tx < tilesAcross; ++tx) {
      std::vector<TColor> set = sets[random() % sets.size()];
      std::shuffle(set.begin(), set.end(), random);
      set.resize(
          static_cast<std::size_t>(drawn / 2 + static_cast<int>(random() % (drawn / 2 + 1))));
      std::vector<TColor> tilePixels;
      for (int i = 0; i < tile.Width * tile.Height; ++i) {
        tilePixels.push_back(i < static_cast<int>(set.size()) ? set[static_cast<std::size_t>(i)]
                                                              : set[random() % set.size()]);
      }
      std::shuffle(tilePixels.begin(), tilePixels.end(), random);
      for (int y = 0; y < tile.Height; ++y) {
        for (int x = 0; x < tile.Width; ++x) {
          pixels[static_cast<std::size_t>(ty * tile.Height + y) * width + tx * tile.Width + x] =
              tilePixels[static_cast<std::size_t>(y * tile.Width + x)];
        }
      }
    }
  }
  return Truecolour(width, height, pixels);
}

}  // namespace PictureSamples
