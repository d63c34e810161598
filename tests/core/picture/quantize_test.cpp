// The quantiser's promises: colours of the encoding, all different, never worse than its
// start, the same for the pixels in any order, few colours back exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

#include "core/picture/quantize.h"

#include "core/entry_encoding.h"
#include "core/levels.h"
#include "core/picture/picture_samples.h"

namespace {

using namespace PictureSamples;

TEST(Quantiser, ColoursAreTheEncodingsOwnDistinctAndNoWorseThanItsStart) {
  const TPicture photo = Photo(96, 64, 5);
  for (const TEntryEncoding& encoding : Encodings()) {
    const std::vector<TColor> colours = QuantizeColours(photo.Pixels, 256, encoding);
    ASSERT_EQ(colours.size(), 256u) << EncodingName(encoding);
    EXPECT_EQ(std::set<TColor>(colours.begin(), colours.end()).size(), 256u);
    for (const TColor c : colours)
      ASSERT_EQ(EncodedColor(c, encoding), c) << EncodingName(encoding);
    EXPECT_LE(MeanDistance(photo.Pixels, colours),
              MeanDistance(photo.Pixels, StartingColours(photo.Pixels, 256, encoding)));
  }
}

// Where the display widens fields to levels of its own, the colours are chosen among those it
// shows: a picture of colours it shows gets back the codes that show them, every one, in every
// encoding; any other gets codes of the encoding, all different.
TEST(Quantiser, ColoursADisplayShowsComeBackAsTheirCodes) {
  const TPicture photo = Photo(64, 48, 5);
  for (const TEntryEncoding& encoding : Encodings()) {
    for (const TLevels levels : {TLevels::Full, TLevels::Measured}) {
      SCOPED_TRACE(EncodingName(encoding) + " " + LevelsName(levels));
      std::mt19937 random(7);
      std::set<TColor> kept;
      std::vector<TColor> pixels;
      while (kept.size() < 40) {
        const TColor code = ValueColor(static_cast<std::uint16_t>(random()), encoding);
        if (!kept.insert(code).second) continue;
        pixels.insert(pixels.end(), 1 + random() % 30, LevelledColor(code, encoding, levels));
      }
      std::shuffle(pixels.begin(), pixels.end(), random);
      const std::vector<TColor> colours = QuantizeColours(pixels, 256, {encoding, levels});
      EXPECT_EQ(std::set<TColor>(colours.begin(), colours.end()), kept);
      const std::vector<TColor> few = QuantizeColours(photo.Pixels, 32, {encoding, levels});
      ASSERT_EQ(few.size(), 32u);
      EXPECT_EQ(std::set<TColor>(few.begin(), few.end()).size(), 32u);
      for (const TColor c : few) ASSERT_EQ(EncodedColor(c, encoding), c);
    }
  }
}

TEST(Quantiser, SamePaletteForThePixelsInAnyOrder) {
  const TPicture photo = Photo(64, 48, 9);
  std::vector<TColor> shuffled = photo.Pixels;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
  EXPECT_EQ(QuantizeColours(photo.Pixels, 64, OwnEncoding),
            QuantizeColours(shuffled, 64, OwnEncoding));
}

TEST(Quantiser, FewColoursComeBackExactlyDarkestFirst) {
  const TColor red = EncodedColor(0x0000FF, OwnEncoding);
  const TColor white = EncodedColor(0xFFFFFF, OwnEncoding);
  std::vector<TColor> pixels(300, white);
  pixels.insert(pixels.end(), 50, red);
  pixels.insert(pixels.end(), 10, 0);
  EXPECT_EQ(QuantizeColours(pixels, 256, OwnEncoding), (std::vector<TColor>{0, red, white}));
  // Fewer asked than there are: the heaviest are kept apart.
  EXPECT_EQ(QuantizeColours(pixels, 1, OwnEncoding).size(), 1u);
  EXPECT_TRUE(QuantizeColours({}, 256, OwnEncoding).empty());
}

// A colour many pixels have, held exactly by the encoding, is never averaged off it: black
// beside (1, 1, 1), which shares its cell of the histogram, stays black, in every encoding.
TEST(Quantiser, AColourTheEncodingHoldsExactlyStaysItself) {
  const TColor nearBlack = 0x010101;
  struct TCase {
    const char* Name;
    std::vector<TColor> Pixels;
  } cases[] = {
      {"half black, half (1, 1, 1)", {0, 0, nearBlack, nearBlack}},
      {"a sprite sheet: a quarter black, half (1, 1, 1), a quarter white",
       {0, nearBlack, nearBlack, 0xFFFFFF}},
  };
  for (const TCase& c : cases) {
    for (const char* encoding : {"rgb565le", "bgr555be", "rgb444le"}) {
      SCOPED_TRACE(std::string(c.Name) + ", " + encoding);
      std::vector<TColor> pixels;
      for (int i = 0; i < 100; ++i) pixels.insert(pixels.end(), c.Pixels.begin(), c.Pixels.end());
      const std::vector<TColor> colours = QuantizeColours(pixels, 256, *EncodingNamed(encoding));
      ASSERT_FALSE(colours.empty());
      EXPECT_EQ(colours.front(), 0u) << "black first, darkest first";
      EXPECT_EQ(std::count(colours.begin(), colours.end(), TColor{0}), 1);
    }
  }
}

TEST(Quantiser, BeatsTheBoxesItStartsFromOnAPhotograph) {
  const TPicture photo = Photo(160, 120, 11);
  const double start = MeanDistance(photo.Pixels, StartingColours(photo.Pixels, 32, OwnEncoding));
  const double best = MeanDistance(photo.Pixels, QuantizeColours(photo.Pixels, 32, OwnEncoding));
  EXPECT_LT(best, start * 0.99);
}

// Clusters of colours, each of its own size and weight, as a sprite's shading gathers them.
std::vector<TColor> Clusters(unsigned seed) {
  std::mt19937 random(seed);
  std::normal_distribution<double> spread(0, 1);
  std::vector<TColor> pixels;
  for (int cluster = 0; cluster < 12; ++cluster) {
    const TColor centre = static_cast<TColor>(random() & 0xFFFFFF);
    const double size = 4 + random() % 24;
    const int count = 50 + static_cast<int>(random() % 400);
    for (int i = 0; i < count; ++i) {
      TColor c = 0;
      for (int channel = 0; channel < 3; ++channel) {
        const int value = ((centre >> (8 * channel)) & 0xFF) +
                          static_cast<int>(std::lround(size * spread(random)));
        c |= std::clamp(value, 0, 255) << (8 * channel);
      }
      pixels.push_back(c);
    }
  }
  return pixels;
}

// The last step's promise: no colour moved one field up or down in any channels draws the
// pixels nearer (but for what the histogram's cells round away), counting the pixels the
// moved colour takes from its neighbours. k-means leaves a colour between two clusters where
// their mean is; the nearest in distance, not in squared distance, is nearer the heavier.
TEST(Quantiser, NoColourOneFieldAwayDrawsThePixelsNearer) {
  const int bits[3] = {OwnEncoding.RedBits, OwnEncoding.GreenBits, OwnEncoding.BlueBits};
  for (const auto& [seed, count] : {std::pair{2u, 8}, {11u, 4}, {13u, 16}}) {
    const std::vector<TColor> pixels = Clusters(seed);
    const std::vector<TColor> colours = QuantizeColours(pixels, count, OwnEncoding);
    const double score = MeanDistance(pixels, colours);
    for (std::size_t c = 0; c < colours.size(); ++c) {
      for (int steps = 0; steps < 27; ++steps) {
        TColor moved = 0;
        for (int channel = 0, rest = steps; channel < 3; ++channel, rest /= 3) {
          const int value =
              ((colours[c] >> (8 * channel)) & 0xFF) + (rest % 3 - 1) * (1 << (8 - bits[channel]));
          moved |= std::clamp(value, 0, 255) << (8 * channel);
        }
        moved = EncodedColor(moved, OwnEncoding);
        if (std::find(colours.begin(), colours.end(), moved) != colours.end()) continue;
        std::vector<TColor> other = colours;
        other[c] = moved;
        ASSERT_GE(MeanDistance(pixels, other), score * 0.9995)
            << "seed " << seed << ", " << count << " colours: colour " << c << " to " << std::hex
            << moved;
      }
    }
  }
}

}  // namespace
