/*
 * Stacks several pictures into one tall picture, then cuts that picture's entries into one shared
 * tile list and a map for each picture. StackPictures notes in Top the cell row where each picture
 * begins, and CutTileSet uses those rows to find each picture's cells in the whole map. A picture
 * must therefore have the same index in pictures, sizes, names and Top.
 */
#include "core/tiles/tile_set.h"

#include <algorithm>
#include <map>

#include "core/io_error.h"
#include "core/numbers.h"

namespace {

constexpr int Side = 8;  // every machine's background tile is 8 x 8

// Rounds up, so a partial tile takes a whole cell: 17 pixels give (17 + 7) / 8 = 3 cells, 16 give
// 2, and 0 gives 0.
int Cells(int pixels) {
  return (pixels + Side - 1) / Side;
}

}  // namespace

TStackedPictures StackPictures(const std::vector<TPicture>& pictures) {
  TStackedPictures stack;
  int columns = 0;
  int rows = 0;
  for (const TPicture& picture : pictures) {
    // Pushed before rows grows, so it is the starting row: pictures 20 and 8 pixels high begin at
    // rows 0 and 3 of a stack 4 rows high.
    stack.Top.push_back(rows);
    columns = std::max(columns, Cells(picture.Width));
    rows += Cells(picture.Height);
  }
  TPicture& out = stack.Picture;
  out.Width = columns * Side;
  out.Height = rows * Side;
  out.Pixels.assign(static_cast<std::size_t>(out.Width) * out.Height, 0);
  const bool anyClear = std::any_of(pictures.begin(), pictures.end(),
                                    [](const TPicture& p) { return !p.Clear.empty(); });
  if (anyClear) out.Clear.assign(out.Pixels.size(), 0);
  for (std::size_t k = 0; k < pictures.size(); ++k) {
    const TPicture& picture = pictures[k];
    const int width = Cells(picture.Width) * Side;
    const int height = Cells(picture.Height) * Side;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < out.Width; ++x) {
        // Past the picture's own width: its first tile again, which is stored once anyway.
        const int px = x < width ? std::min(x, picture.Width - 1) : x % Side;
        const int py = x < width ? std::min(y, picture.Height - 1) : y % Side;
        const std::size_t from = static_cast<std::size_t>(py) * picture.Width + px;
        const std::size_t to = static_cast<std::size_t>(stack.Top[k] * Side + y) * out.Width + x;
        out.Pixels[to] = picture.Pixels[from];
        if (anyClear) out.Clear[to] = picture.IsClear(from) ? 1 : 0;
      }
    }
  }
  return stack;
}

TTileSet CutTileSet(const std::vector<std::uint8_t>& entries, const TStackedPictures& stack,
                    const std::vector<std::pair<int, int>>& sizes, const TBankLayout& layout,
                    const TTileFormat& format, const TTileOptions& options,
                    const std::vector<std::string>& names) {
  // Every map must be one the machine holds; the largest sets the room beside it.
  std::size_t largest = 0;
  for (std::size_t k = 0; k < sizes.size(); ++k) {
    const int columns = Cells(sizes[k].first);
    const int rows = Cells(sizes[k].second);
    try {
      RefuseUnheldMap(columns, rows, format);
    } catch (const EFormatError& error) {
      throw EFormatError(names[k] + ": " + error.what());
    }
    // Compared by cell count, and strictly, so the first of several equally large maps is kept.
    if (columns * rows > Cells(sizes[largest].first) * Cells(sizes[largest].second)) largest = k;
  }
  TTileOptions cut = options;
  cut.ForMap = false;  // the stack is no map: each picture's is checked apart
  TMachineTiles whole =
      CutTiles(entries, stack.Picture.Width, stack.Picture.Height, layout, format, cut);
  // The tile base the largest map leaves, as one picture of its size would have.
  if (options.TileBase < 0) {
    // CutTiles saw the size of the whole stack, which is no map the machine will load, so a
    // default base is worked out again from the largest single map. A base the caller chose is
    // left alone.
    whole.TileBase = DefaultTileBase(Cells(sizes[largest].first), Cells(sizes[largest].second),
                                     whole.Depth, format);
  }
  TTileSet set;
  // Each picture's cells, then only the tiles they name, in the order they were stored.
  std::vector<int> used(whole.Tiles.size(), -1);
  // In used, -1 means no picture names the tile and 0 means keep it. The blank tile is marked even
  // when no cell names it, so it stays tile 0.
  if (options.BlankFirst && !used.empty()) used[0] = 0;
  for (std::size_t k = 0; k < sizes.size(); ++k) {
    TMachineTiles map;
    map.Depth = whole.Depth;
    map.TileBase = whole.TileBase;
    map.Columns = Cells(sizes[k].first);
    map.Rows = Cells(sizes[k].second);
    for (int row = 0; row < map.Rows; ++row) {
      for (int column = 0; column < map.Columns; ++column) {
        // The stride is the stack's width, not the picture's: with Top 2, row 1, column 3 and a
        // stack 10 cells wide, the cell is (2 + 1) * 10 + 3 = 33.
        const TMapCell& cell =
            whole.Map[static_cast<std::size_t>((stack.Top[k] + row) * whole.Columns + column)];
        used[static_cast<std::size_t>(cell.Tile)] = 0;
        map.Map.push_back(cell);
      }
    }
    set.Maps.push_back(std::move(map));
  }
  int next = 0;
  // Turns marks into new numbers without gaps, keeping the stored order: 0, -1, 0, 0 becomes 0,
  // -1, 1, 2. Tiles that only the filler beside a narrower picture shows stay at -1 and are
  // dropped below.
  for (int& number : used) {
    if (number == 0) number = next++;
  }
  set.Tiles.Depth = whole.Depth;
  set.Tiles.TileBase = whole.TileBase;
  // The shared set takes the largest map's size because TileBudget reckons the room beside a map
  // from it.
  set.Tiles.Columns = set.Maps[largest].Columns;
  set.Tiles.Rows = set.Maps[largest].Rows;
  for (std::size_t t = 0; t < whole.Tiles.size(); ++t) {
    if (used[t] >= 0) set.Tiles.Tiles.push_back(whole.Tiles[t]);
  }
  // Cells hold the old tile numbers until here. None can become -1, since each cell's tile was
  // marked when the cell was copied.
  for (TMachineTiles& map : set.Maps) {
    for (TMapCell& cell : map.Map) cell.Tile = used[static_cast<std::size_t>(cell.Tile)];
  }
  const int budget = TileBudget(set.Tiles, format);
  if (static_cast<int>(set.Tiles.Tiles.size()) > budget) {
    throw EFormatError(
        "the pictures take " + Thousands(static_cast<long long>(set.Tiles.Tiles.size())) +
        " tiles together, more than the " + Thousands(budget) + " that " + format.Title +
        " video memory holds beside the largest map: fewer pictures, or pictures "
        "of fewer distinct tiles, fit");
  }
  return set;
}

std::string TileSetCountText(const TTileSet& set, const TTileFormat& format) {
  return TileCountText(set.Tiles, format) + " across " + std::to_string(set.Maps.size()) +
         " pictures";
}
