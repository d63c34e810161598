// Operations on chosen entries, each on small palettes with the exact colours expected. The
// OKLab cases are worked out here by another road (linear sRGB through CIE XYZ, and the
// inverse matrices found by inverting them numerically), not with the program's functions.
#include "core/palette_ops.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "core/numbers.h"

namespace {

using TMatrix = std::array<std::array<double, 3>, 3>;
using TVector = std::array<double, 3>;

// Treats the vector as a column: each result is one row of the matrix times the vector. A chain of
// conversions therefore nests with the first step innermost.
TVector Times(const TMatrix& m, const TVector& v) {
  TVector out{};
  for (int r = 0; r < 3; ++r) out[r] = m[r][0] * v[0] + m[r][1] * v[1] + m[r][2] * v[2];
  return out;
}

// Inverts by cofactors over the determinant, which must not be zero; nothing here checks for it.
TMatrix Inverse(const TMatrix& m) {
  const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  TMatrix inv{};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      // The row indices come from c and the column indices from r, which gives the transposed
      // cofactors an inverse needs. Going round modulo 3 also supplies the signs: for r = 0, c = 1
      // the product is m[2][1] * m[0][2] - m[2][2] * m[0][1], already negated.
      const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
      inv[r][c] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
    }
  }
  return inv;
}

// sRGB (D65) to CIE XYZ, and Ottosson's XYZ to LMS and LMS' to Lab matrices.
const TMatrix RgbToXyz = {{{0.4124564, 0.3575761, 0.1804375},
                           {0.2126729, 0.7151522, 0.0721750},
                           {0.0193339, 0.1191920, 0.9503041}}};
const TMatrix XyzToLms = {{{0.8189330101, 0.3618667424, -0.1288597137},
                           {0.0329845436, 0.9293118715, 0.0361456387},
                           {0.0482003018, 0.2643662691, 0.6338517070}}};
const TMatrix LmsToLab = {{{0.2104542553, 0.7936177850, -0.0040720468},
                           {1.9779984951, -2.4285922050, 0.4505937099},
                           {0.0259040371, 0.7827717662, -0.8086757660}}};

// Takes channels of 0 to 255 to lightness, a and b. The sRGB curve is undone first because the
// matrices hold for linear light only, and the cube root comes between the two OKLab matrices.
TVector Lab(std::array<int, 3> rgb) {
  TVector linear{};
  for (int i = 0; i < 3; ++i) {
    const double c = rgb[i] / 255.0;
    linear[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  }
  TVector lms = Times(XyzToLms, Times(RgbToXyz, linear));
  for (double& x : lms) x = std::cbrt(x);
  return Times(LmsToLab, lms);
}

// Runs the steps of Lab backwards, cubing where it took the cube root, and rounds to whole
// channels.
std::array<int, 3> Rgb(const TVector& lab) {
  TVector lms = Times(Inverse(LmsToLab), lab);
  for (double& x : lms) x = x * x * x;
  const TVector linear = Times(Inverse(RgbToXyz), Times(Inverse(XyzToLms), lms));
  std::array<int, 3> rgb{};
  for (int i = 0; i < 3; ++i) {
    // A mix of two sRGB colours in OKLab can fall outside what sRGB shows. Clamping before the
    // curve also keeps a negative value away from the fractional power, which would give NaN.
    const double l = std::clamp(linear[i], 0.0, 1.0);
    const double c = l <= 0.0031308 ? 12.92 * l : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
    rgb[i] = static_cast<int>(std::round(std::clamp(255 * c, 0.0, 255.0)));
  }
  return rgb;
}

// The casts keep the low eight bits, so channels must already be 0 to 255: 256 would become 0.
TColor Colour(std::array<int, 3> rgb) {
  return JoinColor({static_cast<std::uint8_t>(rgb[0]), static_cast<std::uint8_t>(rgb[1]),
                    static_cast<std::uint8_t>(rgb[2])});
}

// A palette whose entries 0.. hold the given colours, the rest black.
TPalette With(std::initializer_list<std::array<int, 3>> colours) {
  TPalette palette{};
  int i = 0;
  for (const auto& rgb : colours) palette[i++] = Colour(rgb);
  return palette;
}

TEST(GradientRgb, SpacesEachChannelEvenlyRoundingHalvesAwayFromZero) {
  struct TCase {
    std::vector<int> Entries;
    TPalette Before, After;
  };
  // Steps count places in the list of entries, not palette indices. In the last case entry 3 is
  // the middle one of 1, 3 and 6 and so holds 50, where spacing by index would give 40.
  const TCase cases[] = {
      // 0 to 255 over 3 entries: 127.5 rounds up to 128; 255 to 0: 127.5 to 128 as well.
      {{0, 1, 2},
       With({{0, 255, 10}, {9, 9, 9}, {255, 0, 11}}),
       With({{0, 255, 10}, {128, 128, 11}, {255, 0, 11}})},
      // 10 to 0 over 5: 7.5, 5, 2.5 round to 8, 5, 3.
      {{0, 1, 2, 3, 4},
       With({{10, 0, 0}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}}),
       With({{10, 0, 0}, {8, 0, 0}, {5, 0, 0}, {3, 0, 0}, {0, 0, 0}})},
      // Entries apart: only the chosen ones change, in index order.
      {{1, 3, 6},
       With({{7, 7, 7}, {0, 0, 0}, {7, 7, 7}, {50, 50, 50}, {7, 7, 7}, {7, 7, 7}, {100, 100, 100}}),
       With(
           {{7, 7, 7}, {0, 0, 0}, {7, 7, 7}, {50, 50, 50}, {7, 7, 7}, {7, 7, 7}, {100, 100, 100}})},
  };
  for (const TCase& c : cases) {
    TPalette palette = c.Before;
    GradientRgb(palette, c.Entries);
    EXPECT_EQ(palette, c.After) << "entries " << c.Entries.size();
  }
  // Every value against the formula computed in floating point.
  TPalette palette{};
  // One channel rises steeply, one falls and one moves by a single step: 77 must turn into 78
  // between entries 127 (77.498) and 128 (77.502).
  palette[0] = Colour({3, 200, 77});
  palette[255] = Colour({250, 1, 78});
  std::vector<int> all(256);
  for (int i = 0; i < 256; ++i) all[i] = i;
  GradientRgb(palette, all);
  for (int k = 0; k < 256; ++k) {
    // Dividing by 255.0 keeps the fraction. As 255 is odd, no value here lands exactly on a half;
    // the small cases above cover those.
    const auto at = [k](int c0, int c1) {
      return static_cast<std::uint8_t>(std::round(c0 + (c1 - c0) * k / 255.0));
    };
    ASSERT_EQ(palette[k], JoinColor({at(3, 250), at(200, 1), at(77, 78)})) << "entry " << k;
  }
}

TEST(GradientPerceptual, TakesTheOkLabPath) {
  const std::array<int, 3> ends[][2] = {
      {{0, 0, 0}, {255, 255, 255}},
      {{255, 0, 0}, {0, 0, 255}},
      {{20, 200, 40}, {250, 240, 10}},
  };
  for (const auto& [from, to] : ends) {
    // The four entries between the ends hold a filler colour that the gradient must overwrite.
    TPalette palette = With({from, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, to});
    GradientPerceptual(palette, std::vector<int>{0, 1, 2, 3, 4, 5});
    const TVector a = Lab(from), b = Lab(to);
    for (int k = 0; k <= 5; ++k) {
      TVector mixed{};
      for (int i = 0; i < 3; ++i) mixed[i] = a[i] + (b[i] - a[i]) * k / 5.0;
      // The ends are expected exactly as given, not as they come back from a trip through OKLab.
      const std::array<int, 3> expected = k == 0 ? from : k == 5 ? to : Rgb(mixed);
      EXPECT_EQ(palette[k], Colour(expected))
          << "entry " << k << " from " << from[0] << "," << from[1] << "," << from[2];
    }
  }
  // Black to white steps evenly in lightness, unlike the RGB path.
  TPalette palette = With({{0, 0, 0}, {}, {255, 255, 255}});
  // Lightness 0.5 cubes to 0.125 in linear light, about 99 as an sRGB channel, where the RGB
  // gradient would give 128. The tolerance allows for rounding to whole channels.
  GradientPerceptual(palette, std::vector<int>{0, 1, 2});
  EXPECT_NEAR(Lab({SplitColor(palette[1]).Red, SplitColor(palette[1]).Green,
                   SplitColor(palette[1]).Blue})[0],
              0.5, 0.01);
}

TEST(Sorting, ReordersTheChosenColoursStablyAmongTheirPositions) {
  // The sorted colours go back into these same positions in rising order: the darkest to entry 0,
  // the next to 2, then 3 and 5.
  const std::vector<int> chosen = {0, 2, 3, 5};
  // Light grey, dark grey, pure blue, a light grey with less green; 1 and 4 are not chosen.
  const TPalette before =
      With({{200, 200, 200}, {9, 9, 9}, {50, 50, 50}, {0, 0, 255}, {8, 8, 8}, {201, 199, 200}});
  TPalette palette = before;
  SortByLightness(palette, chosen);
  EXPECT_EQ(
      palette,
      With({{50, 50, 50}, {9, 9, 9}, {0, 0, 255}, {201, 199, 200}, {8, 8, 8}, {200, 200, 200}}))
      << "blue is darker than a light grey, and less green makes a grey darker";

  // By hue: greys first by lightness, then red (hue ~29), green (~142), blue (~264).
  palette = With({{0, 0, 255}, {255, 0, 0}, {128, 128, 128}, {0, 255, 0}, {10, 10, 12}});
  // The colour 10, 10, 12 leans slightly to blue yet must come among the greys, so a hue counts
  // only once a colour is strong enough; sorted by its hue it would land near blue.
  SortByHue(palette, std::vector<int>{0, 1, 2, 3, 4});
  EXPECT_EQ(palette, With({{10, 10, 12}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}}));
}

// With entries 0, 1 and 3 chosen, the outer two change places and the middle one stays, while
// entry 2 is passed over. The second call works on the result of the first.
TEST(Reverse, TurnsTheChosenColoursAroundAndSwapsTwo) {
  TPalette palette = With({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
  ReverseEntries(palette, std::vector<int>{0, 1, 3});
  EXPECT_EQ(palette, With({{4, 0, 0}, {2, 0, 0}, {3, 0, 0}, {1, 0, 0}}));
  ReverseEntries(palette, std::vector<int>{1, 2});
  EXPECT_EQ(palette, With({{4, 0, 0}, {3, 0, 0}, {2, 0, 0}, {1, 0, 0}}));
}

// The first holder of a colour is never marked, only the later ones. Channels are compared as the
// file keeps them: 50 and 55 both shift down to 6, but 56 gives 7.
TEST(Duplicates, AreEntriesWhoseFileBytesAnEarlierEntryHasAlready) {
  // 200,100,50 and 201,102,55 are the same file bytes; 200,100,56 is not.
  const TPalette palette =
      With({{200, 100, 50}, {201, 102, 55}, {200, 100, 56}, {200, 100, 50}, {0, 0, 0}});
  const std::vector<bool> duplicates = DuplicateEntries(palette);
  EXPECT_EQ(std::vector<bool>(duplicates.begin(), duplicates.begin() + 6),
            (std::vector<bool>{false, true, false, true, false, true}))
      << "entry 5 is black, as entry 4";
  // The unset tail of the palette is black too, so it repeats entry 4 down to the last entry.
  EXPECT_TRUE(duplicates[255]);
}

// Spaces, commas and line ends separate colours, and letter case does not matter. Six digits may
// stand without the hash, but three need it: "#F0a" doubles each digit to FF00AA, while "F0A" is
// refused.
TEST(ColourText, WritesHashLinesAndReadsTheUsualForms) {
  const std::vector<TColor> colours = {Colour({200, 100, 50}), Colour({0, 15, 255})};
  EXPECT_EQ(ColoursAsText(colours), "#C86432\n#000FFF");
  EXPECT_EQ(ColoursFromText("#C86432\n#000FFF"), colours);
  EXPECT_EQ(ColoursFromText(" #c86432, 000fff\r\n"), colours);
  EXPECT_EQ(ColoursFromText("#F0a"), std::vector<TColor>{Colour({255, 0, 170})});

  const std::pair<std::string, std::string> refused[] = {
      {"", "The text holds no colour"},
      {" ,\n ", "The text holds no colour"},
      {"#C86432 red", "'red' is not a colour"},
      {"F0A", "'F0A' is not a colour"},
      {"#C8643", "'#C8643' is not a colour"},
      {"#GG0000", "'#GG0000' is not a colour"},
      {"0x336699", "'0x336699' is not a colour"},
      {"#C86432;#000000", "'#C86432;#000000' is not a colour"},
  };
  for (const auto& [text, message] : refused) {
    try {
      ColoursFromText(text);
      ADD_FAILURE() << "took '" << text << "'";
    } catch (const EConvertError& error) {
      // Only the start of the message is compared, so the program may add advice after it.
      EXPECT_EQ(std::string(error.what()).substr(0, message.size()), message) << text;
    }
  }
}

}  // namespace
