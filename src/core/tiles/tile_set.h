// Several pictures as one set, as a game's screens live in one video memory at once: one tile
// set and one palette for all of them, a map for each. The pictures are laid one under
// another as one picture, which the banks are fitted to and the tiles cut from, so that every
// tile is stored once across them all and each is weighed by how often the screens show it;
// then each picture's map is cut from the whole.
#pragma once

#include <string>
#include <vector>

#include "core/image.h"
#include "core/tiles/machine_tiles.h"

// The pictures laid one under another at the left, each padded to whole tiles by its own last
// column and row; the room beside a narrower one holds copies of its first tile, which cost
// no tile (a copy is stored once) and no map cell. Top: the cell row each picture begins at.
struct TStackedPictures {
  TPicture Picture;
  std::vector<int> Top;
};
TStackedPictures StackPictures(const std::vector<TPicture>& pictures);

struct TTileSet {
  // The tiles every map names, numbered from the tile base; no map of its own.
  TMachineTiles Tiles;
  // Each picture's map, of its own size in cells, over the tiles above (which it holds none of).
  std::vector<TMachineTiles> Maps;
};
// The set cut from the stacked pictures' entries (one a pixel, as the banks draw them); sizes:
// each picture's width and height in pixels. Throws EFormatError as CutTiles does: a map the
// machine cannot hold names its picture, and the budget is the whole set's beside the largest
// map.
TTileSet CutTileSet(const std::vector<std::uint8_t>& entries, const TStackedPictures& stack,
                    const std::vector<std::pair<int, int>>& sizes, const TBankLayout& layout,
                    const TTileFormat& format, const TTileOptions& options,
                    const std::vector<std::string>& names);
// "1,812 tiles of 1,984 across 6 pictures".
std::string TileSetCountText(const TTileSet& set, const TTileFormat& format);
