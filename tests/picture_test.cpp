// Pictures through a palette: the nearest-colour search and table against a brute-force
// scan, each dithering on a small picture with the exact entries expected, the quantiser's
// promises, the picture reader's limits, and the document's picture commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <set>

#include "core/document/palette_document.h"
#include "core/formats/formats.h"
#include "core/palette_file.h"
#include "core/picture/picture_commands.h"
#include "core/picture/quantize.h"
#include "core/picture/remap.h"
#include "temp_folder.h"

namespace {

TColor Grey(int level) {
  return level | level << 8 | level << 16;
}

TPicture Truecolour(int width, int height, std::vector<TColor> pixels) {
  return TPicture{width, height, std::move(pixels), {}, {}};
}

// A picture with the look of a photograph: smooth gradients, two hues and noise.
TPicture Photo(int width, int height, unsigned seed) {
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
int BruteNearest(const std::vector<TLab>& labs, const TLab& query) {
  int best = 0;
  for (int i = 1; i < static_cast<int>(labs.size()); ++i) {
    if (SquaredDistance(labs[i], query) < SquaredDistance(labs[best], query)) best = i;
  }
  return best;
}

TPalette RandomColours(unsigned seed) {
  std::mt19937 random(seed);
  TPalette colours{};
  for (TColor& c : colours) c = EncodedColor(static_cast<TColor>(random() & 0xFFFFFF), OwnEncoding);
  // Repeated colours: the first of them must win.
  colours[200] = colours[10];
  colours[255] = colours[0];
  return colours;
}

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

TEST(NearestColour, TableGivesEachColourTheEntryNearestToItAsRgb565HoldsIt) {
  const TPalette colours = RandomColours(7);
  std::vector<TLab> labs;
  for (const TColor c : colours) labs.push_back(LabOf(c));
  const TNearestEntries nearest(colours);
  for (int cell = 0; cell < 65536; ++cell) {
    const TColor held = TNearestEntries::CellColor(static_cast<std::uint16_t>(cell));
    ASSERT_EQ(EncodedColor(held, OwnEncoding), held);
    ASSERT_EQ(TNearestEntries::CellOf(held), cell);
    ASSERT_EQ(nearest(held), BruteNearest(labs, LabOf(held))) << "cell " << cell;
    ASSERT_EQ(nearest(held | 0x030307), nearest(held));
  }
  // An entry's own colour gets the entry, the first of a repeated colour.
  for (int i = 1; i < 200; ++i) {
    EXPECT_EQ(colours[nearest(colours[i])], colours[i]) << "entry " << i;
  }
  EXPECT_EQ(nearest(colours[200]), 10);
}

// A palette of the given colours, every other entry black: black's first entry is 0.
TPalette Entries(std::initializer_list<TColor> colours) {
  TPalette palette{};
  std::copy(colours.begin(), colours.end(), palette.begin());
  return palette;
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

TEST(Dithering, NamesOnTheCommandLine) {
  for (const TDither d : {TDither::None, TDither::FloydSteinberg, TDither::Bayer}) {
    EXPECT_EQ(DitherNamed(DitherName(d)), d);
  }
  EXPECT_EQ(DitherNamed("atkinson"), std::nullopt);
}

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

TEST(PictureFile, RefusedBeforeDecodingWhenTooLarge) {
  TTempFolder folder;
  // A PNG header of 10000 x 10000, and a JPEG whose frame says 9000 x 9000.
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0,    13,
                                   'I',  'H', 'D', 'R', 0,    0,    0x27, 0x10, 0, 0, 0x27, 0x10};
  std::vector<std::uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0,    0,    0xFF,
                                    0xC0, 0x00, 0x11, 0x08, 0x23, 0x28, 0x23, 0x28, 3};
  const TImageCodec noDecoder{};
  for (const auto& [name, bytes, pixels] :
       {std::tuple{"big.png", png, "100000000"}, std::tuple{"big.jpg", jpeg, "81000000"}}) {
    const std::string path = folder.Write(name, bytes);
    try {
      ReadPictureFile(path, noDecoder);
      ADD_FAILURE() << name;
    } catch (const EFormatError& error) {
      EXPECT_EQ(std::string(error.what()),
                path + ": a picture of " + pixels +
                    " pixels; the largest read is 33554432 (8192 x 4096)");
    }
  }
  EXPECT_THROW(ReadPictureFile(folder / "absent.png", noDecoder), EFormatError);
  // The widest PNG canvas its fields can declare counts as the largest, never overflowing.
  std::fill(png.begin() + 16, png.end(), 0xFF);
  EXPECT_EQ(DeclaredImagePixels(png), std::numeric_limits<long long>::max());
}

// The document's picture commands, with a picture handed to it as the reader would.
class PictureDocument : public testing::Test {
 protected:
  void SetUp() override {
    TPalette palette{};
    for (int i = 0; i < PaletteSize; ++i) palette[i] = EncodedColor(Grey(i), OwnEncoding);
    const auto bytes = EncodePalette(palette);
    Doc.OpenOwn(Folder.Write("greys.col", std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
  }
  TTempFolder Folder;
  TPaletteDocument Doc;
};

TEST_F(PictureDocument, IndexedPictureFollowsTheShownColoursAndTruecolourTheNearest) {
  EXPECT_FALSE(Doc.Commands().SelectUnused);
  Doc.SetPicture(TPicture{2, 1, {0, 0}, {7, 200}, {}}, "sprite.png");
  EXPECT_TRUE(Doc.Commands().SelectUnused && Doc.Commands().ExportPicture);
  EXPECT_EQ(Doc.PictureEntries(), (std::vector<std::uint8_t>{7, 200}));
  Doc.EditEntry(7, 0x0000FF);
  EXPECT_EQ(Doc.PictureColours()[7], EncodedColor(0x0000FF, OwnEncoding));
  EXPECT_EQ(Doc.PixelEntry(1, 0), 200);
  EXPECT_EQ(Doc.PixelEntry(2, 0), std::nullopt);
  EXPECT_EQ(Doc.PixelHintText(0, 0), Doc.EntryHintText(7));

  // Grey 100 is entry 100 of a palette of greys; it follows an edit of that entry away.
  Doc.SetPicture(Truecolour(1, 1, {Grey(100)}), "photo.png");
  EXPECT_EQ(Doc.PictureEntries(), (std::vector<std::uint8_t>{100}));
  Doc.EditEntry(100, 0x0000FF);
  EXPECT_NE(Doc.PictureEntries()[0], 100);
  // The channel panel's preview shows through before it is applied.
  Doc.Undo();
  Doc.SelectAll();
  Doc.ToggleChannelPanel();
  Doc.PreviewChannel(TChannel::Red, 50);
  EXPECT_EQ(Doc.PictureColours(), FileColours(Doc.Shown(), OwnEncoding));
  EXPECT_NE(Doc.PictureColours(), FileColours(Doc.Working(), OwnEncoding));
}

TEST_F(PictureDocument, SelectUnusedAndPaletteFromPicture) {
  Doc.SetPicture(TPicture{3, 1, {0, 0, 0}, {1, 5, 1}, {}}, "sprite.png");
  Doc.SelectUnused();
  int ticked = 0;
  for (int i = 0; i < PaletteSize; ++i) ticked += Doc.Ticks()[i] ? 1 : 0;
  EXPECT_EQ(ticked, 254);
  EXPECT_FALSE(Doc.Ticks()[1] || Doc.Ticks()[5]);

  // Two colours into the two ticked entries; the other entries keep theirs; one undo step.
  const TColor red = EncodedColor(0x0000FF, OwnEncoding);
  Doc.SetPicture(Truecolour(2, 1, {red, 0xFFFFFF}), "two.png");
  const TPalette before = Doc.Working();
  TTicks ticks{};
  ticks[3] = ticks[9] = true;
  Doc.SetTicks(ticks);
  Doc.PaletteFromPicture();
  EXPECT_EQ(Doc.Working()[3], red);
  EXPECT_EQ(Doc.Working()[9], EncodedColor(0xFFFFFF, OwnEncoding));
  EXPECT_EQ(Doc.Working()[4], before[4]);
  EXPECT_EQ(Doc.Commands().UndoCaption, "Undo Palette from picture");
  Doc.Undo();
  EXPECT_EQ(Doc.Working(), before);
  // With none ticked all 256 entries are filled; past the picture's colours they stay.
  Doc.PaletteFromPicture();
  EXPECT_EQ(Doc.Working()[0], red);
  EXPECT_EQ(Doc.Working()[1], EncodedColor(0xFFFFFF, OwnEncoding));
  EXPECT_EQ(Doc.Working()[2], before[2]);
  // An indexed picture's entries take its own table's colours, index for index.
  Doc.SetPicture(TPicture{2, 1, {red, 0}, {0, 1}, {red, 0x00FF00}}, "sprite.png");
  Doc.SetTicks(TTicks{});
  Doc.PaletteFromPicture();
  EXPECT_EQ(Doc.Working()[0], red);
  EXPECT_EQ(Doc.Working()[1], EncodedColor(0x00FF00, OwnEncoding));
  EXPECT_EQ(Doc.Working()[2], before[2]) << "past the picture's table";
  Doc.ClosePicture();
  EXPECT_FALSE(Doc.HasPicture() || Doc.Commands().ExportPicture);
}

}  // namespace
