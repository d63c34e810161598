// The nearest-entry table against a scan of every colour, and each dithering on a small
// picture with the exact entries reasoned out.
#include <gtest/gtest.h>

#include "core/picture/remap.h"

#include "core/cancel.h"
#include "core/entry_encoding.h"
#include "core/picture/picture_samples.h"
#include "core/picture/quantize.h"

namespace {

using namespace PictureSamples;

TPalette RandomColours(unsigned seed) {
  std::mt19937 random(seed);
  TPalette colours{};
  for (TColor& c : colours) c = EncodedColor(static_cast<TColor>(random() & 0xFFFFFF), OwnEncoding);
  // Repeated colours: the first of them must win.
  colours[200] = colours[10];
  colours[255] = colours[0];
  return colours;
}

// A palette of the given colours, every other entry black: black's first entry is 0.
TPalette Entries(std::initializer_list<TColor> colours) {
  TPalette palette{};
  std::copy(colours.begin(), colours.end(), palette.begin());
  return palette;
}

// Every colour of a cell against a scan of all entries: the dark cells (where OKLab bends
// most) all, and every 53rd cell elsewhere, off the RGB565 lattice as much as on it.
void ExpectNearestEverywhere(const TPalette& colours) {
  std::vector<TLab> labs;
  for (const TColor c : colours) labs.push_back(LabOf(c));
  const TNearestEntries nearest(colours);
  for (int cell = 0; cell < 65536; ++cell) {
    const TColor held = TNearestEntries::CellColor(static_cast<std::uint16_t>(cell));
    ASSERT_EQ(TNearestEntries::CellOf(held), cell);
    const bool dark = (held & 0xE0E0E0) == 0;
    if (!dark && cell % 53 != 0) continue;
    for (int low = 0; low < 256; ++low) {
      const TColor color = held | (low & 7) | (low >> 3 & 3) << 8 | (low >> 5) << 16;
      ASSERT_EQ(nearest(color), BruteNearest(labs, LabOf(color))) << std::hex << color;
    }
  }
}

TEST(NearestColour, EveryColourGetsTheEntryNearestToItself) {
  // Random colours, with repeats (the first must win) ...
  ExpectNearestEverywhere(RandomColours(7));
  // ... and colours packed close together, so that most cells lie between entries.
  TPalette close{};
  for (int i = 0; i < PaletteSize; ++i) {
    close[i] = EncodedColor(Grey(i / 2) + (i % 7) * 0x000403, OwnEncoding);
  }
  ExpectNearestEverywhere(close);
}

TEST(NearestColour, APixelOffTheLatticeIsNotTakenForItsCellsCorner) {
  // (15, 15, 15) is in the cell of (8, 12, 8), but (16, 16, 16) is nearer.
  const TPalette colours = Entries({Grey(8) | 12 << 8, Grey(16)});
  const TNearestEntries nearest(colours);
  EXPECT_EQ(nearest(Grey(15)), 1);
  EXPECT_EQ(nearest(Grey(8) | 12 << 8), 0);
  // An entry's own colour gets the entry, the first of a repeated colour.
  const TPalette random = RandomColours(3);
  const TNearestEntries nearestRandom(random);
  for (int i = 1; i < 200; ++i) {
    EXPECT_EQ(random[nearestRandom(random[i])], random[i]) << "entry " << i;
  }
  EXPECT_EQ(nearestRandom(random[200]), 10);
}

TEST(Dithering, EachKindOnASmallPicture) {
  const TColor white = EncodedColor(0xFFFFFF, OwnEncoding);
  const TPalette blackWhite = Entries({0, white});
  const TPicture row = Truecolour(4, 1, std::vector<TColor>(4, Grey(128)));
  // Without dithering mid-grey is nearer white in OKLab, everywhere.
  EXPECT_EQ(RemapPicture(row, blackWhite, TDither::None), (std::vector<std::uint8_t>{1, 1, 1, 1}));
  // Floyd-Steinberg: 128 -> white leaves -120, so the next wants 75.5 -> black (+75.5), then
  // 161 -> white (-87), then 90 -> black.
  EXPECT_EQ(RemapPicture(row, blackWhite, TDither::FloydSteinberg),
            (std::vector<std::uint8_t>{1, 0, 1, 0}));
  // The second row runs right to left: its last pixel, taken first, gets 5/16 of black's
  // +75.5 and 1/16 of white's -120, wants 144 and takes white; the first then wants 59 and
  // takes black. Left to right it would have wanted 105 first and taken white.
  const TPicture two = Truecolour(2, 2, {Grey(128), Grey(128), Grey(128), Grey(128)});
  const std::vector<std::uint8_t> serpentine =
      RemapPicture(two, blackWhite, TDither::FloydSteinberg);
  EXPECT_EQ(serpentine, (std::vector<std::uint8_t>{1, 0, 0, 1}));

  // Ordered: entries 96 and 160 meet at 128 in OKLab, and 128 plus the threshold's offset
  // ((m + 0.5) / 64 - 0.5) * 32 rounds to 128 or more exactly where m >= 31.
  const TPalette greys = Entries({Grey(96), Grey(160)});
  const TPicture flat = Truecolour(8, 8, std::vector<TColor>(64, Grey(128)));
  const std::vector<std::uint8_t> ordered = RemapPicture(flat, greys, TDither::Bayer);
  const int bayer[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                           {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                           {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                           {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(ordered[static_cast<std::size_t>(y * 8 + x)], bayer[y][x] >= 31 ? 1 : 0)
          << x << "," << y;
    }
  }
  // Pattern: 128 lies between 96 and 160, in linear light 0.42 of the way from one to the other
  // (0.58 back): whichever is its nearest, the share of the other passes two of the 2 x 2
  // pattern's thresholds (1/8 and 3/8, on a diagonal), and the two make a checker.
  const std::vector<std::uint8_t> patterned = RemapPicture(flat, greys, TDither::Pattern);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(patterned[static_cast<std::size_t>(y * 8 + x)],
                (x + y) % 2 == 0 ? patterned[0] : 1 - patterned[0])
          << x << "," << y;
    }
  }
  // A flat area of exactly an entry's colour keeps that entry, however near its neighbours
  // (the first of a repeated colour), under every dithering.
  const TPalette near = Entries({Grey(120), Grey(128), Grey(136), Grey(128)});
  for (const TDither dither : EveryDither) {
    EXPECT_EQ(RemapPicture(flat, near, dither), std::vector<std::uint8_t>(64, 1))
        << DitherName(dither);
  }
}

TEST(Dithering, FloydSteinbergKeepsAFlatAreasMeanColour) {
  const TColor white = EncodedColor(0xFFFFFF, OwnEncoding);
  const TPalette blackWhite = Entries({0, white});
  for (const int level : {40, 128, 200}) {
    const TPicture flat = Truecolour(32, 32, std::vector<TColor>(1024, Grey(level)));
    const std::vector<std::uint8_t> entries =
        RemapPicture(flat, blackWhite, TDither::FloydSteinberg);
    const double whites = static_cast<double>(std::count(entries.begin(), entries.end(), 1));
    EXPECT_NEAR(whites * 248 / 1024, level, 4) << level;
  }
}

// Flat areas of exactly an entry's colour (a violet sky, black outlines) beside a grey
// grey gradient that no entry draws exactly, the gradient touching the sky on one side.
TPicture FlatBesideGradient(TColor sky) {
  std::vector<TColor> pixels;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 32; ++x) {
      const bool outline = (x == 4 || y == 4) && x < 12 && y < 12;
      pixels.push_back(x >= 16 ? Grey(20 + (x - 16) * 14 + y) : outline ? 0 : sky);
    }
  }
  return Truecolour(32, 16, pixels);
}

TEST(Dithering, AnExactPixelKeepsItsEntryAndTheGradientBesideItIsStillDithered) {
  const TColor sky = EncodedColor(0xD86C90, OwnEncoding);
  // Beside the sky a colour just off it, which a little error tips it to.
  const TColor offSky = EncodedColor(0xD07088, OwnEncoding);
  const TPalette colours = Entries({0, sky, offSky, Grey(64), Grey(96), Grey(160)});
  const TPicture picture = FlatBesideGradient(sky);
  const TBankLayout banks{2, 4, false};  // the sky's and black's bank, and the greys'
  struct TCase {
    const char* Name;
    bool Tiles;
  } cases[] = {{"whole palette", false}, {"tiles of 8 x 8 from 2 banks of 4", true}};
  for (const TCase& c : cases) {
    const TPalette palette =
        c.Tiles ? Entries({0, sky, offSky, Grey(64), 0, offSky, Grey(96), Grey(160)}) : colours;
    const TNearestEntries nearest(palette);
    for (const TDither dither : EveryDither) {
      SCOPED_TRACE(std::string(c.Name) + ", " + DitherName(dither));
      const std::vector<std::uint8_t> entries =
          c.Tiles ? RemapTiles(picture, palette, banks, {8, 8}, dither)
                  : RemapPicture(picture, palette, dither);
      std::size_t changed = 0;
      std::size_t dithered = 0;
      for (std::size_t p = 0; p < entries.size(); ++p) {
        const TColor pixel = picture.Pixels[p];
        const bool exact = pixel == 0 || pixel == sky;
        if (exact) changed += palette[entries[p]] != pixel ? 1 : 0;
        if (!exact) dithered += entries[p] != nearest(pixel) ? 1 : 0;
      }
      EXPECT_EQ(changed, 0u) << "exact pixels drawn otherwise";
      if (dither != TDither::None) {
        EXPECT_GT(dithered, 0u) << "the gradient is dithered";
      }
    }
  }
}

TEST(Dithering, NamesOnTheCommandLine) {
  for (const TDither d : EveryDither) {
    EXPECT_EQ(DitherNamed(DitherName(d)), d);
  }
  EXPECT_EQ(DitherNamed("atkinson"), std::nullopt);
}

}  // namespace

namespace {

// Work asked to stop throws, whichever way it maps or quantises, so its caller keeps nothing.
TEST(Cancelling, StoppedWorkThrowsInsteadOfFinishing) {
  const TPicture photo = Photo(16, 8, 1);
  std::stop_source stop;
  stop.request_stop();
  for (const TDither dither : EveryDither) {
    EXPECT_THROW(RemapPicture(photo, RandomColours(1), dither, stop.get_token()), ECancelled)
        << DitherName(dither);
  }
  EXPECT_THROW(QuantizeColours(photo.Pixels, 16, OwnEncoding, stop.get_token()), ECancelled);
  EXPECT_NO_THROW(QuantizeColours(photo.Pixels, 16, OwnEncoding, std::stop_source().get_token()));
}

}  // namespace
