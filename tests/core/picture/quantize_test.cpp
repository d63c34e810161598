// The quantiser's promises: colours of the encoding, all different, never worse than its
// start, the same for the pixels in any order, few colours back exactly.
#include <gtest/gtest.h>

#include "core/picture/quantize.h"

#include "core/entry_encoding.h"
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

TEST(Quantiser, BeatsTheBoxesItStartsFromOnAPhotograph) {
  const TPicture photo = Photo(160, 120, 11);
  const double start = MeanDistance(photo.Pixels, StartingColours(photo.Pixels, 32, OwnEncoding));
  const double best = MeanDistance(photo.Pixels, QuantizeColours(photo.Pixels, 32, OwnEncoding));
  EXPECT_LT(best, start * 0.99);
}

}  // namespace
