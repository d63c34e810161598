// The colour-vision simulation for a handful of colours (the full comparison with an
// independent implementation is colour_vision_check.py), and Select confusable's rule.
#include "core/colour_vision.h"

#include <gtest/gtest.h>

namespace {

TEST(ColourVision, SimulatesEachKindAsTheModelSays) {
  struct TCase {
    TVision Vision;
    TRgbBytes Colour;
    TRgbBytes Seen;
  } cases[] = {
      // colorspacious's values, rounded: red and green turn into yellows and browns.
      {TVision::Protanopia, {255, 0, 0}, {109, 95, 0}},
      {TVision::Protanopia, {0, 255, 0}, {255, 229, 0}},
      {TVision::Deuteranopia, {255, 0, 0}, {163, 144, 0}},
      {TVision::Tritanopia, {0, 0, 255}, {0, 107, 150}},
      // Greys stay as they are, and normal vision changes nothing.
      {TVision::Tritanopia, {128, 128, 128}, {128, 128, 128}},
      {TVision::Normal, {12, 34, 56}, {12, 34, 56}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(VisionName(c.Vision));
    EXPECT_EQ(SplitColor(SimulatedColor(JoinColor(c.Colour), c.Vision)), c.Seen);
  }
  for (const TVision vision : Visions) EXPECT_EQ(VisionNamed(VisionName(vision)), vision);
  EXPECT_EQ(VisionNamed("achromat"), std::nullopt);
}

TEST(ColourVision, ConfusableEntriesAreApartOnlyInNormalVision) {
  // Entries 1 and 2, a red and a dark green that a protan sees as the same brown, are
  // confusable; the greys that fill the rest repeat one colour, which is no confusion.
  TPalette colours{};
  colours.fill(JoinColor({128, 128, 128}));
  colours[0] = JoinColor({0, 0, 0});
  colours[1] = JoinColor({255, 0, 0});
  colours[2] = JoinColor({64, 104, 0});
  const std::array<bool, PaletteSize> confusable =
      ConfusableEntries(colours, TVision::Protanopia, 5);
  std::vector<int> ticked;
  for (int i = 0; i < PaletteSize; ++i) {
    if (confusable[i]) ticked.push_back(i);
  }
  EXPECT_EQ(ticked, (std::vector<int>{1, 2}));
  // In normal vision nothing is confusable.
  const auto none = ConfusableEntries(colours, TVision::Normal, 5);
  EXPECT_EQ(std::count(none.begin(), none.end(), true), 0);
}

}  // namespace
