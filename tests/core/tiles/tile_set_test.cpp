#include "core/tiles/tile_set.h"

#include <gtest/gtest.h>

#include "core/io_error.h"
#include "core/machines.h"

namespace {

// A picture of entries as colours (grey e), so that the entries come back from the stack.
TPicture PictureOf(int width, int height, const std::function<int(int, int)>& entry) {
  TPicture picture;
  picture.Width = width;
  picture.Height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) picture.Pixels.push_back(static_cast<TColor>(entry(x, y)));
  }
  return picture;
}

// The entry each pixel of the stack holds: the grey its colour is.
std::vector<std::uint8_t> EntriesOf(const TPicture& picture) {
  std::vector<std::uint8_t> entries;
  for (const TColor colour : picture.Pixels) entries.push_back(static_cast<std::uint8_t>(colour));
  return entries;
}

// Two screens share their tiles (the second is the first mirrored, and narrower), a third has
// tiles of its own: each tile is stored once across them, each map gives back its picture, and
// the same pictures give the same set.
TEST(TileSet, EveryTileIsStoredOnceAcrossThePicturesAndEachMapDrawsItsOwn) {
  const TMachine& snes = *MachineNamed("snes");
  const TTileFormat& format = TileFormatOf(snes);
  const auto pattern = [](int x, int y) { return 1 + (x * 7 + y * 3 + x * y) % 15; };
  const std::vector<TPicture> pictures = {
      PictureOf(32, 16, pattern),
      PictureOf(24, 16, [&](int x, int y) { return pattern(23 - x, y); }),   // mirrored cells
      PictureOf(12, 8, [](int x, int y) { return 16 + 1 + (x + y) % 15; }),  // bank 1, padded
  };
  const TStackedPictures stack = StackPictures(pictures);
  EXPECT_EQ(stack.Top, (std::vector<int>{0, 2, 4}));
  EXPECT_EQ(stack.Picture.Width, 32);
  EXPECT_EQ(stack.Picture.Height, 40);
  const std::vector<std::pair<int, int>> sizes = {{32, 16}, {24, 16}, {12, 8}};
  const std::vector<std::string> names = {"a.png", "b.png", "c.png"};
  const TTileSet set =
      CutTileSet(EntriesOf(stack.Picture), stack, sizes, snes.Banks, format, {}, names);
  const TMachineTiles alone = CutTiles(EntriesOf(pictures[0]), 32, 16, snes.Banks, format, {});
  ASSERT_EQ(set.Maps.size(), 3u);
  // The first screen's tiles, the mirrored one's none of its own, the third's two.
  EXPECT_EQ(set.Tiles.Tiles.size(), alone.Tiles.size() + 2);
  for (std::size_t k = 0; k < pictures.size(); ++k) {
    const TMachineTiles& map = set.Maps[k];
    EXPECT_EQ(map.Columns, (sizes[k].first + 7) / 8);
    EXPECT_EQ(map.Rows, (sizes[k].second + 7) / 8);
    for (int y = 0; y < sizes[k].second; ++y) {
      for (int x = 0; x < sizes[k].first; ++x) {
        const TMapCell& cell = map.Map[static_cast<std::size_t>(y / 8 * map.Columns + x / 8)];
        const TTilePixels& tile = set.Tiles.Tiles[static_cast<std::size_t>(cell.Tile)];
        const int tx = cell.HFlip ? 7 - x % 8 : x % 8;
        const int ty = cell.VFlip ? 7 - y % 8 : y % 8;
        ASSERT_EQ(
            snes.Banks.FirstEntry(cell.Palette) + tile[static_cast<std::size_t>(ty * 8 + tx)],
            static_cast<int>(pictures[k].Pixels[static_cast<std::size_t>(y * sizes[k].first + x)]))
            << names[k] << " " << x << ", " << y;
      }
    }
  }
  EXPECT_EQ(TileSetCountText(set, format),
            std::to_string(set.Tiles.Tiles.size()) + " tiles of 1,024 across 3 pictures");
  const TTileSet again =
      CutTileSet(EntriesOf(stack.Picture), stack, sizes, snes.Banks, format, {}, names);
  EXPECT_EQ(TileBytes(again.Tiles, format), TileBytes(set.Tiles, format));
  EXPECT_EQ(MapBytes(again.Maps[1], format), MapBytes(set.Maps[1], format));
}

// A map the machine cannot hold names its picture; the budget is the whole set's.
TEST(TileSet, ARefusalNamesThePictureAndTheBudgetIsTheSets) {
  const TMachine& gbc = *MachineNamed("gbc");
  const TTileFormat& format = TileFormatOf(gbc);
  const std::vector<TPicture> pictures = {PictureOf(8, 8, [](int, int) { return 1; }),
                                          PictureOf(264, 8, [](int, int) { return 1; })};
  const TStackedPictures stack = StackPictures(pictures);
  try {
    CutTileSet(EntriesOf(stack.Picture), stack, {{8, 8}, {264, 8}}, gbc.Banks, format, {},
               {"small.png", "wide.png"});
    ADD_FAILURE() << "cut";
  } catch (const EFormatError& error) {
    EXPECT_EQ(std::string(error.what()).rfind("wide.png: the picture is 33 \u00D7 1 tiles", 0), 0u)
        << error.what();
  }
  // Four screens of 160 distinct tiles each: 640 together, past the 512 of the Game Boy Color.
  std::vector<TPicture> screens;
  for (int s = 0; s < 4; ++s) {
    screens.push_back(PictureOf(160, 64, [s](int x, int y) {
      const int cell = s * 160 + y / 8 * 20 + x / 8;
      return y % 8 == 0                 ? (cell >> (x % 8)) & 1
             : y % 8 == 1 && x % 8 < 2  ? (cell >> (8 + x % 8)) & 1
             : y % 8 == 2 && x % 8 == 0 ? 2
                                        : 0;
    }));
  }
  const TStackedPictures four = StackPictures(screens);
  try {
    CutTileSet(EntriesOf(four.Picture), four, std::vector<std::pair<int, int>>(4, {160, 64}),
               gbc.Banks, format, {}, {"1.png", "2.png", "3.png", "4.png"});
    ADD_FAILURE() << "cut";
  } catch (const EFormatError& error) {
    EXPECT_EQ(std::string(error.what()),
              "the pictures take 640 tiles together, more than the 512 that Game Boy Color video "
              "memory holds beside the largest map: fewer pictures, or pictures of fewer distinct "
              "tiles, fit");
  }
}

}  // namespace
