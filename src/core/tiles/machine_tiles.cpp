/*
 * Cuts a paletted picture into 8 x 8 tiles and a map of cells that name them, and encodes both in
 * the byte layouts of six consoles' backgrounds. One table row holds a machine's limits, and the
 * functions below work from it. TileBanks fits the colour banks to a tile depth and goes first, as
 * CutTiles refuses banks with more colours than the depth holds. CutTiles then builds the
 * TMachineTiles that TileBytes, MapBytes and AttributeBytes encode, while PaletteBytes encodes the
 * colours and TileHeader turns such bytes into C source. Nothing is kept between calls.
 */
#include "core/tiles/machine_tiles.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>

#include "core/formats/format_parts.h"
#include "core/io_error.h"
#include "core/numbers.h"
#include "core/path_names.h"

namespace {

constexpr int Side = 8;  // every machine's background tile is 8 x 8
// Counted in tiles, not pixels: a screen is 32 x 32 map cells, or 256 x 256 pixels.
constexpr int Screen = 32;

// The machines' tiles and maps, from their hardware documents: the SNES's 2, 4 and 8
// bitplane tiles and BG map words (vhopppcc cccccccc); the GBA's text backgrounds (4 and 8
// bits a pixel, linear; ppppvhtt tttttttt); the Game Boy Color's 2 bitplane tiles, tile map
// and attribute map, 256 tiles a VRAM bank; the Mega Drive's packed 4 bits and plane words
// (pccvhnnn nnnnnnnn, high byte first); the PC Engine's VDC tiles and BAT words (pppptttt
// tttttttt, no flips); the Game Gear's 4 interleaved planes and name table words
// (---pcvhn nnnnnnnn).
// Video memory: the SNES's and the PC Engine's 64 KiB, the GBA's 64 KiB of backgrounds, the
// Mega Drive's 64 KiB, which also hold its sprite table (80 entries of 8 bytes) and its
// scroll table (224 lines of 4); the PC Engine's sprite table (64 of 8) beside its BAT, which
// lies at the start; the Game Boy Color's 256 tiles a bank from 0x8000 in its two banks,
// its maps apart; the Game Gear's 16 KiB with the sprite table it keeps. Map sizes: SNES
// BG1SC, GBA BGnCNT, a 32 x 32 Game Boy map, Mega Drive planes of 4,096 cells at most, PC
// Engine BAT sizes, and the Game Gear's 32 x 28 name table.
// clang-format off
const TTileFormat TileFormats[] = {
    // machine, title, depths, flips, tiles named, palettes,
    //   video memory, map in it, bytes kept and for what, maps, screens
    {TTileMachine::Snes, "SNES", {2, 4, 8}, true, 1024, 8,
     65536, true, 0, "", {{32, 32}, {64, 32}, {32, 64}, {64, 64}}, true},
    {TTileMachine::Gba, "Game Boy Advance", {4, 8}, true, 1024, 16,
     65536, true, 0, "", {{32, 32}, {64, 32}, {32, 64}, {64, 64}}, true},
    {TTileMachine::Gbc, "Game Boy Color", {2}, true, 512, 8,
     2 * 4096, false, 0, "", {{32, 32}}, false},
    {TTileMachine::MegaDrive, "Mega Drive", {4}, true, 2048, 4,
     65536, true, 640 + 896, "sprite and scroll tables",
     {{32, 32}, {64, 32}, {32, 64}, {128, 32}, {64, 64}, {32, 128}}, false},
    {TTileMachine::PcEngine, "PC Engine", {4}, false, 4096, 16,
     65536, true, 512, "sprite table",
     {{32, 32}, {64, 32}, {128, 32}, {32, 64}, {64, 64}, {128, 64}}, false},
    {TTileMachine::GameGear, "Game Gear", {4}, true, 512, 2,
     16384, true, 256, "sprite table", {{32, 28}}, false},
};
// clang-format on

TTilePixels Flipped(const TTilePixels& tile, bool h, bool v) {
  TTilePixels out{};
  for (int y = 0; y < Side; ++y) {
    for (int x = 0; x < Side; ++x) {
      // Reads from the mirrored place instead of moving pixels, so with h the output's x = 0 comes
      // from x = 7. Flipping twice the same way gives the tile back, which the search for
      // duplicates in CutTiles relies on.
      out[static_cast<std::size_t>(y * Side + x)] =
          tile[static_cast<std::size_t>((v ? Side - 1 - y : y) * Side + (h ? Side - 1 - x : x))];
    }
  }
  return out;
}

std::vector<std::string> DepthNames(const std::vector<int>& depths) {
  std::vector<std::string> names;
  for (const int depth : depths) names.push_back(std::to_string(depth));
  return names;
}

// Takes the first depth whose colours cover a bank, so Depths must stand in ascending order: 16
// colours on the SNES pass over 2 bits (4 colours) and give 4. When none is enough the deepest is
// returned, and it is TileBanks that regroups the banks to suit it.
int DefaultDepth(const TTileFormat& format, const TBankLayout& layout) {
  for (const int depth : format.Depths) {
    if ((1 << depth) >= layout.Colours) return depth;
  }
  return format.Depths.back();
}

// The map as written: the SNES's and the GBA's whole 32 x 32 screens once there are several
// (a single screen only its rows), elsewhere the rows the picture has, as wide as the map.
std::pair<int, int> MapSize(int columns, int rows, const TTileFormat& format) {
  const std::optional<TMapShape> held = HeldMap(columns, rows, format);
  if (!held) return {columns, rows};
  // A SNES picture of 40 x 20 tiles is written as 64 x 32 cells, two whole screens, because the
  // second screen starts only after the full first one. One of 30 x 20 stays in a single screen
  // and is written as 32 x 20.
  if (format.Screens && (held->Columns > Screen || rows > Screen))
    return {held->Columns, held->Rows};
  return {held->Columns, rows};
}

// 64 pixels of depth bits: 16 bytes at 2 bits a pixel, 32 at 4 and 64 at 8.
int TileByteCount(int depth) {
  return Side * Side * depth / 8;
}

// The tile number is masked to its field but the palette is not, so a palette past the machine's
// last would spill into the neighbouring bits; CutTiles refuses such cells beforehand. On the
// SNES, tile 5 with palette 3 and a horizontal flip gives 0x0005 | 0x0C00 | 0x4000 = 0x4C05.
std::uint16_t MapWord(const TMapCell& cell, int base, const TTileFormat& format) {
  const unsigned tile = static_cast<unsigned>(cell.Tile + base);
  const unsigned palette = static_cast<unsigned>(cell.Palette);
  const unsigned h = cell.HFlip ? 1 : 0;
  const unsigned v = cell.VFlip ? 1 : 0;
  switch (format.Kind) {
    case TTileMachine::Snes:
      return static_cast<std::uint16_t>((tile & 0x3FF) | palette << 10 | h << 14 | v << 15);
    case TTileMachine::Gba:
      return static_cast<std::uint16_t>((tile & 0x3FF) | h << 10 | v << 11 | palette << 12);
    case TTileMachine::MegaDrive:
      return static_cast<std::uint16_t>((tile & 0x7FF) | h << 11 | v << 12 | palette << 13);
    case TTileMachine::PcEngine:
      return static_cast<std::uint16_t>((tile & 0xFFF) | palette << 12);
    case TTileMachine::GameGear:
      return static_cast<std::uint16_t>((tile & 0x1FF) | h << 9 | v << 10 | palette << 11);
    case TTileMachine::Gbc:
      break;
  }
  // Only the Game Boy Color comes here. Its map byte has room for the low 8 bits alone; the ninth
  // bit, the palette and the flips go into AttributeBytes.
  return static_cast<std::uint16_t>(tile & 0xFF);
}

// Gathers one bit of each of a row's eight pixels into a byte, the leftmost pixel in the top bit.
// A row with values 1, 0, 0, 0, 0, 0, 0, 1 gives 0x81 for plane 0 and 0 for the other planes.
void AppendPlanes(std::vector<std::uint8_t>& out, const TTilePixels& tile, int row, int plane) {
  std::uint8_t byte = 0;
  for (int x = 0; x < Side; ++x) {
    if ((tile[static_cast<std::size_t>(row * Side + x)] >> plane) & 1) byte |= 0x80 >> x;
  }
  out.push_back(byte);
}

}  // namespace

std::optional<TMapShape> HeldMap(int columns, int rows, const TTileFormat& format) {
  // For machines with screens the size is rounded up to whole screens and a value is always
  // returned, without a look at MapShapes: 33 x 20 becomes 64 x 32.
  if (format.Screens) {
    return TMapShape{(columns + Screen - 1) / Screen * Screen,
                     (rows + Screen - 1) / Screen * Screen};
  }
  // The first shape that fits wins, so the table's order decides. A Mega Drive picture of 40 x 28
  // tiles passes over 32 x 32 and takes 64 x 32.
  for (const TMapShape& shape : format.MapShapes) {
    if (columns <= shape.Columns && rows <= shape.Rows) return shape;
  }
  return std::nullopt;
}

// The bytes of video memory a map of columns x rows takes where it lies there: the whole map
// the machine holds (a PC Engine BAT of 32 x 32 cells however few rows the picture has).
int MapVideoBytes(int columns, int rows, const TTileFormat& format) {
  if (!format.MapInVideoMemory) return 0;
  const std::optional<TMapShape> held = HeldMap(columns, rows, format);
  // A cell takes two bytes, so a PC Engine picture of 32 x 28 counts as 32 x 32 x 2 = 2,048. A
  // picture no shape holds is counted at its own size.
  return held ? held->Columns * held->Rows * 2 : columns * rows * 2;
}

// Returns how many tiles may be stored from TileBase on: the smaller of what the map's tile
// numbers can reach and what video memory has left. Depth, Columns, Rows and TileBase must be set
// before the call, and Depth must not be 0, as the tile size is a divisor.
int TileBudget(const TMachineTiles& tiles, const TTileFormat& format) {
  const int tileBytes = TileByteCount(tiles.Depth);
  const int mapBytes = MapVideoBytes(tiles.Columns, tiles.Rows, format);
  // The PC Engine's BAT lies at the start of video memory, under the first tiles' numbers.
  const int below = format.Kind == TTileMachine::PcEngine
                        ? std::max(mapBytes, tiles.TileBase * tileBytes)
                        : mapBytes + tiles.TileBase * tileBytes;
  // A SNES map of 32 x 32 cells leaves 65,536 - 2,048 = 63,488 bytes. At 8 bits a pixel that is
  // 992 tiles, so memory is the limit; at 4 bits it is 1,984, and the 1,024 nameable tiles are.
  const int held = (format.VideoBytes - format.KeptBytes - below) / tileBytes;
  // A map or tile base that already overruns the memory makes the difference negative; it is
  // reported as room for 0 tiles.
  return std::max(0, std::min(format.MaxTiles - tiles.TileBase, held));
}

std::string TileCountText(const TMachineTiles& tiles, const TTileFormat& format) {
  const std::size_t count = tiles.Tiles.size();
  return Thousands(static_cast<long long>(count)) + (count == 1 ? " tile of " : " tiles of ") +
         Thousands(TileBudget(tiles, format));
}

// The tiles' own path must stay first, since MachineExportClash compares the others with it. The
// attribute file is added for the Game Boy Color alone, whose map bytes cannot hold palettes and
// flips.
std::vector<std::string> MachineExportPaths(const std::string& tiles, const TTileFormat& format) {
  std::vector<std::string> paths = {tiles, PathBeside(tiles, ".map")};
  if (format.Kind == TTileMachine::Gbc) paths.push_back(PathBeside(tiles, ".atr"));
  paths.push_back(PathBeside(tiles, ".pal"));
  return paths;
}

// Finds a tiles path that is also the name derived for one of its companions, where writing one
// file would replace the other. Returns that path, or nothing when they differ.
std::optional<std::string> MachineExportClash(const std::vector<std::string>& paths) {
  for (std::size_t k = 1; k < paths.size(); ++k) {
    if (paths[k] == paths[0]) return paths[0];
  }
  return std::nullopt;
}

// A lookup, as Commands() asks it at every change of what the window offers.
const TTileFormat* FindTileFormat(const TMachine& machine) {
  // Asked before the names, so the sprite layer of a machine that is in the table finds no format
  // either.
  if (std::string(machine.Layer) == "sprites") return nullptr;
  const std::pair<const char*, TTileMachine> kinds[] = {
      {"snes", TTileMachine::Snes},    {"gba", TTileMachine::Gba},
      {"gbc", TTileMachine::Gbc},      {"md", TTileMachine::MegaDrive},
      {"pce", TTileMachine::PcEngine}, {"gg", TTileMachine::GameGear}};
  for (const auto& [known, kind] : kinds) {
    // The enum value is used as the index into TileFormats, so the table's rows must stay in the
    // order of TTileMachine. A row added or moved in one of the two alone would give a machine
    // another's limits.
    if (std::string(machine.Name) == known) return &TileFormats[static_cast<std::size_t>(kind)];
  }
  return nullptr;
}

std::span<const TTileFormat> TileFormatTable() {
  return TileFormats;
}

// Does the same lookup as FindTileFormat but throws where that returns null, with a message that
// depends on why there are no tiles. Sprites are tested before the machine's name, so they get the
// sprite message on every machine.
const TTileFormat& TileFormatOf(const TMachine& machine) {
  if (const TTileFormat* format = FindTileFormat(machine)) return *format;
  if (std::string(machine.Layer) == "sprites") {
    throw EFormatError(std::string(machine.Title) +
                       " sprites are placed by the program, not by a map: tiles are for its "
                       "backgrounds");
  }
  if (std::string(machine.Name) == "neogeo") {
    throw EFormatError(std::string(machine.Title) +
                       " draws no tiles from a map (its backgrounds are sprites): only its "
                       "palette can be written");
  }
  throw EFormatError(
      "a plain 16-bit display has no tiles or maps: name a console (snes, gba, gbc, md, pce or "
      "gg)");
}

void RefuseUnheldMap(int columns, int rows, const TTileFormat& format) {
  // Machines with screens always pass here, because HeldMap rounds up for them; for those it is
  // the tile budget in CutTiles that stops a map too big for video memory.
  if (HeldMap(columns, rows, format)) return;
  const TMapShape& largest = format.MapShapes.back();
  throw EFormatError("the picture is " + Thousands(columns) + " \u00D7 " + Thousands(rows) +
                     " tiles; " + format.Title + " maps hold at most " +
                     std::to_string(largest.Columns) + " \u00D7 " + std::to_string(largest.Rows) +
                     " (" + std::to_string(largest.Columns * Side) + " \u00D7 " +
                     std::to_string(largest.Rows * Side) +
                     " pixels): give it a picture no larger, or one screen at a time");
}

// On the PC Engine the map's bytes are also the place of the lowest tile numbers, so the first
// free tile is the map's size in tiles, rounded up. A 64 x 32 map takes 4,096 bytes, and at 32
// bytes a tile the picture's tiles start at number 128.
int DefaultTileBase(int columns, int rows, int depth, const TTileFormat& format) {
  if (format.Kind != TTileMachine::PcEngine) return 0;
  const int tileBytes = TileByteCount(depth);
  return (MapVideoBytes(columns, rows, format) + tileBytes - 1) / tileBytes;  // past the BAT
}

// Gives the banks CutTiles should work with once the depth and the palette options are known.
// Whether the machine has such a depth is not tested here but in CutTiles.
TBankLayout TileBanks(const TBankLayout& banks, const TTileFormat& format,
                      const TTileOptions& options) {
  const int depth = options.Depth != 0 ? options.Depth : DefaultDepth(format, banks);
  if (depth == 8) {
    if (options.PaletteOffset != 0 || options.Palettes > 1) {
      throw EFormatError(std::string(format.Title) +
                         " tiles of 8 bits a pixel name their entries, from one palette of "
                         "256: they take no palette offset and no number of palettes");
    }
    // At 8 bits a pixel the value is the palette entry itself, so the whole palette becomes one
    // bank from entry 0, whatever the banks were.
    return {1, PaletteSize, banks.ReserveZero, 0};
  }
  TBankLayout layout = banks;
  // Banks too large for the depth are cut into smaller ones from the same first entry. Banks of 16
  // with SNES tiles of 2 bits become 8 banks of 4, which cover 32 entries. Banks that fit are left
  // as they are.
  if ((1 << depth) < banks.Colours)
    layout = {format.Palettes, 1 << depth, banks.ReserveZero, banks.First};
  const int room = format.Palettes - options.PaletteOffset;
  if (room <= 0) {
    throw EFormatError("palette " + std::to_string(options.PaletteOffset) + " is past the " +
                       format.Title + "'s last, " + std::to_string(format.Palettes - 1));
  }
  // The offset moves the banks up among the machine's palettes, so it shortens their number: with
  // offset 6 of the SNES's 8 palettes, at most 2 banks remain. A Palettes option of 0 sets no
  // further limit.
  layout.Banks = std::min(layout.Banks, room);
  if (options.Palettes > 0) layout.Banks = std::min(layout.Banks, options.Palettes);
  return layout;
}

// Walks the picture cell by cell, turns entries into pixel values within the cell's bank, and
// stores a tile only when no equal one is there yet if Dedupe is set. It throws EFormatError for
// input the format cannot express, so a result that is returned has a map cell for each 8 x 8
// square.
TMachineTiles CutTiles(const std::vector<std::uint8_t>& entries, int width, int height,
                       const TBankLayout& layout, const TTileFormat& format,
                       const TTileOptions& options) {
  TMachineTiles out;
  out.Depth = options.Depth != 0 ? options.Depth : DefaultDepth(format, layout);
  if (std::find(format.Depths.begin(), format.Depths.end(), out.Depth) == format.Depths.end()) {
    throw EFormatError(std::string(format.Title) + " tiles have " +
                       Listed(DepthNames(format.Depths), "or") + " bits a pixel, not " +
                       std::to_string(out.Depth));
  }
  const bool direct = out.Depth == 8;  // each pixel names its entry, and no palette
  if (!direct && layout.Colours > (1 << out.Depth)) {
    throw EFormatError(std::string(format.Title) + " tiles of " + std::to_string(out.Depth) +
                       " bits a pixel hold " + std::to_string(1 << out.Depth) +
                       " colours; the banks have " + std::to_string(layout.Colours));
  }
  // The indexing below rests on this test: an entry for each pixel, row after row. The signs are
  // checked first, as a negative width would turn into a huge size in the cast.
  if (width <= 0 || height <= 0 || entries.size() != static_cast<std::size_t>(width) * height) {
    throw EFormatError("the picture has no pixels to make tiles of");
  }
  out.Columns = (width + Side - 1) / Side;
  out.Rows = (height + Side - 1) / Side;
  if (options.ForMap) RefuseUnheldMap(out.Columns, out.Rows, format);
  const int mapBytes = MapVideoBytes(out.Columns, out.Rows, format);
  // A negative TileBase asks for the default. Only an export with a map has to leave room for a PC
  // Engine map, so without one the tiles start at 0.
  out.TileBase = options.TileBase >= 0 ? options.TileBase
                 : options.ForMap      ? DefaultTileBase(out.Columns, out.Rows, out.Depth, format)
                                       : 0;
  if (width % Side != 0 || height % Side != 0) {
    out.Note = "the picture is " + std::to_string(width) + " \u00D7 " + std::to_string(height) +
               ": its edge tiles are padded to " + std::to_string(out.Columns * Side) + " \u00D7 " +
               std::to_string(out.Rows * Side) + " with colour 0 of their banks";
  }
  std::map<TTilePixels, int> stored;
  const auto store = [&](const TTilePixels& pixels) {
    // When Dedupe is off, equal tiles are pushed again, but emplace keeps the number of the first.
    // The number is taken before the push, so it matches the tile's place in Tiles.
    stored.emplace(pixels, static_cast<int>(out.Tiles.size()));
    out.Tiles.push_back(pixels);
    return static_cast<int>(out.Tiles.size()) - 1;
  };
  // Puts an all-zero tile at number 0 before the picture is read; with Dedupe, blank cells of the
  // picture then find it and add no tile.
  if (options.BlankFirst) store(TTilePixels{});
  const bool flips = options.Flips && format.Flips;
  for (int row = 0; row < out.Rows; ++row) {
    for (int column = 0; column < out.Columns; ++column) {
      // The cell's bank is its pixels' (a tile of the banks draws from one).
      const int first = entries[static_cast<std::size_t>(row * Side) * width + column * Side];
      const std::optional<int> bank = layout.BankOf(first);
      if (!direct && !bank) {
        throw EFormatError("entry " + std::to_string(first) + " is outside the banks of " +
                           format.Title + " backgrounds");
      }
      TMapCell cell;
      cell.Palette = direct ? 0 : *bank + options.PaletteOffset;
      if (cell.Palette >= format.Palettes) {
        throw EFormatError("the picture's banks reach palette " + std::to_string(cell.Palette) +
                           "; " + format.Title + " maps name palettes 0 to " +
                           std::to_string(format.Palettes - 1));
      }
      TTilePixels pixels{};
      for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side; ++x) {
          const int px = column * Side + x;
          const int py = row * Side + y;
          int value = 0;
          if (px < width && py < height) {
            const int entry = entries[static_cast<std::size_t>(py) * width + px];
            // An entry outside the banks has no bank and so differs from the cell's as well; it is
            // refused here too.
            if (!direct && layout.BankOf(entry) != bank) {
              throw EFormatError("the 8 \u00D7 8 tile at " + std::to_string(column * Side) + ", " +
                                 std::to_string(row * Side) +
                                 " draws from more than one bank: give banks tiles of 8 "
                                 "\u00D7 8 or a multiple");
            }
            // Entry 37 in a bank that begins at 32 is stored as 5, and the map cell's palette
            // supplies the rest. Two cells with the same shape in different banks can therefore
            // share one tile.
            value = direct ? entry : entry - layout.FirstEntry(*bank);
          } else {
            // Within a bank, colour 0 is simply 0. Direct pixels carry whole entry numbers, so
            // there the bank's first entry is written.
            value = direct ? layout.FirstEntry(bank.value_or(0)) : 0;
          }
          pixels[static_cast<std::size_t>(y * Side + x)] = static_cast<std::uint8_t>(value);
        }
      }
      bool found = false;
      if (options.Dedupe) {
        // The unflipped form is tried first, so a cell gets flip bits only when it needs them. The
        // new tile is flipped and looked up, not the stored ones: if its mirror image is tile 7,
        // drawing tile 7 with HFlip gives the cell back.
        for (const auto& [h, v] : {std::pair{false, false}, std::pair{true, false},
                                   std::pair{false, true}, std::pair{true, true}}) {
          if ((h || v) && !flips) break;
          const auto at = stored.find(h || v ? Flipped(pixels, h, v) : pixels);
          if (at == stored.end()) continue;
          cell.Tile = at->second;
          cell.HFlip = h;
          cell.VFlip = v;
          found = true;
          break;
        }
      }
      if (!found) cell.Tile = store(pixels);
      // Cells are added row by row, so the cell at column x and row y is Map[y * Columns + x], the
      // index MapOrder hands out.
      out.Map.push_back(cell);
    }
  }
  const int count = static_cast<int>(out.Tiles.size());
  // Without a map the budget equals the count, so the test below cannot fail and a sheet of tiles
  // may have any length.
  const int budget = options.ForMap ? TileBudget(out, format) : count;
  if (count > budget) {
    const std::string limit =
        budget == format.MaxTiles - out.TileBase
            ? Thousands(budget) + " that " + format.Title + " maps can name" +
                  (out.TileBase > 0 ? " from tile " + Thousands(out.TileBase) : "")
            : Thousands(budget) + " that fit in its " + Thousands(format.VideoBytes) +
                  " bytes of video memory beside its " + Thousands(mapBytes) + "-byte map" +
                  (format.KeptBytes > 0
                       ? " and its " + Thousands(format.KeptBytes) + "-byte " + format.Kept
                       : "");
    throw EFormatError("the picture takes " + Thousands(count) + " tiles, more than the " + limit +
                       ": a smaller picture, or one of fewer distinct tiles, fits");
  }
  return out;
}

// Encodes the tiles in their stored order, so a tile's place in the output is its number less
// TileBase. Pixel values must fit the depth; CutTiles sees to that.
std::vector<std::uint8_t> TileBytes(const TMachineTiles& tiles, const TTileFormat& format) {
  std::vector<std::uint8_t> out;
  for (const TTilePixels& tile : tiles.Tiles) {
    switch (format.Kind) {
      case TTileMachine::Snes:
      case TTileMachine::PcEngine:
      case TTileMachine::Gbc:
        // Rows of planes 0 and 1, then of 2 and 3, and so on.
        for (int pair = 0; pair < tiles.Depth / 2; ++pair) {
          for (int y = 0; y < Side; ++y) {
            AppendPlanes(out, tile, y, 2 * pair);
            AppendPlanes(out, tile, y, 2 * pair + 1);
          }
        }
        break;
      case TTileMachine::GameGear:
        for (int y = 0; y < Side; ++y) {
          // The four planes of a row stand together here, so a row is four bytes in sequence.
          for (int plane = 0; plane < 4; ++plane) AppendPlanes(out, tile, y, plane);
        }
        break;
      case TTileMachine::Gba:
      case TTileMachine::MegaDrive:
        // At 4 bits two pixels share a byte, hence the step of 2. Left pixel 1 and right pixel 2
        // give 0x21 on the GBA and 0x12 on the Mega Drive.
        for (std::size_t at = 0; at < tile.size(); at += tiles.Depth == 8 ? 1 : 2) {
          if (tiles.Depth == 8) {
            out.push_back(tile[at]);
          } else if (format.Kind == TTileMachine::Gba) {  // the left pixel in the low nibble
            out.push_back(static_cast<std::uint8_t>(tile[at] | tile[at + 1] << 4));
          } else {  // the left pixel in the high nibble
            out.push_back(static_cast<std::uint8_t>(tile[at] << 4 | tile[at + 1]));
          }
        }
        break;
    }
  }
  return out;
}

// Lists, in the order a map file is written, the index in Map of the cell that goes there, or -1
// where the written map reaches past the picture. MapBytes and AttributeBytes both follow it, so
// their entries match cell for cell.
std::vector<int> MapOrder(int columns, int rows, const TTileFormat& format) {
  const auto [width, height] = MapSize(columns, rows, format);
  const bool screens = (format.Kind == TTileMachine::Snes || format.Kind == TTileMachine::Gba);
  std::vector<int> order;
  order.reserve(static_cast<std::size_t>(width) * height);
  // Two screens side by side are written one after the other, so each must be finished before the
  // next begins. A SNES picture of 40 x 20 becomes 64 x 32: position 32 holds cell 40 (row 1),
  // position 1,024 holds cell 32 of row 0, and position 1,032 is -1. A map one screen wide needs
  // no such split and runs straight down.
  const int screenRows = screens && width > Screen ? Screen : height;
  for (int top = 0; top < height; top += screenRows) {
    for (int left = 0; left < width; left += screens ? Screen : width) {
      const int across = screens ? Screen : width;
      for (int y = top; y < std::min(top + screenRows, height); ++y) {
        for (int x = left; x < left + across; ++x) {
          order.push_back(x < columns && y < rows ? y * columns + x : -1);
        }
      }
    }
  }
  return order;
}

// Whoever hands the bytes of MapBytes to TileHeader as words must pass this same answer as
// bigEndian, or the words come out with their bytes swapped.
bool MapWordsBigEndian(const TTileFormat& format) {
  return format.Kind == TTileMachine::MegaDrive;
}

std::vector<std::uint8_t> MapBytes(const TMachineTiles& tiles, const TTileFormat& format) {
  std::vector<std::uint8_t> out;
  for (const int at : MapOrder(tiles.Columns, tiles.Rows, format)) {
    // Cells past the picture are made from a default TMapCell and go through MapWord like the
    // others, so TileBase is added to their tile number too.
    const TMapCell cell = at < 0 ? TMapCell{} : tiles.Map[static_cast<std::size_t>(at)];
    const std::uint16_t word = MapWord(cell, tiles.TileBase, format);
    if (format.Kind == TTileMachine::Gbc) {
      out.push_back(static_cast<std::uint8_t>(word));
    } else if (MapWordsBigEndian(format)) {
      out.insert(out.end(),
                 {static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word)});
    } else {
      out.insert(out.end(),
                 {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8)});
    }
  }
  return out;
}

std::vector<std::uint8_t> AttributeBytes(const TMachineTiles& tiles, const TTileFormat& format) {
  // The other machines keep palette and flips in the map word itself, so they have no attribute
  // bytes.
  if (format.Kind != TTileMachine::Gbc) return {};
  std::vector<std::uint8_t> out;
  for (const int at : MapOrder(tiles.Columns, tiles.Rows, format)) {
    const TMapCell cell = at < 0 ? TMapCell{} : tiles.Map[static_cast<std::size_t>(at)];
    // Palette, VRAM bank (tiles past 255), flips; the priority bit is left clear.
    const bool secondBank = cell.Tile + tiles.TileBase >= 256;
    // Tile 300 with palette 2 and a horizontal flip gives 2 | 0x08 | 0x20 = 0x2A, while its map
    // byte holds 300 - 256 = 44.
    out.push_back(static_cast<std::uint8_t>(cell.Palette | (secondBank ? 1 : 0) << 3 |
                                            (cell.HFlip ? 1 : 0) << 5 | (cell.VFlip ? 1 : 0) << 6));
  }
  return out;
}

std::vector<std::uint8_t> PaletteBytes(const TPalette& palette, const TBankLayout& layout,
                                       const TEntryEncoding& encoding) {
  std::vector<std::uint8_t> out;
  // With no banks a full palette's worth of entries is written, otherwise the banks' entries in
  // one run: 4 banks of 16 make 64. The run must end within the palette, as the index is not
  // checked.
  const int count = layout.None() ? PaletteSize : layout.Banks * layout.Colours;
  for (int e = layout.First; e < layout.First + count; ++e) {
    const auto bytes = EntryBytes(palette[static_cast<std::size_t>(e)], encoding);
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

// Writes the bytes as a C array with its length in a macro. With words set, bytes are taken in
// pairs and the length counts words, not bytes.
std::string TileHeader(const std::string& path, const std::vector<std::uint8_t>& bytes, bool words,
                       bool bigEndian, const std::string& what) {
  const std::string id = FormatParts::Identifier(path);
  std::string length = id + "_LENGTH";
  for (char& c : length) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::size_t count = words ? bytes.size() / 2 : bytes.size();
  std::string text = "// " + id + ": " + what + "\n#include <stdint.h>\n\n#define " + length + " " +
                     std::to_string(count) + "u\nstatic const " +
                     (words ? "uint16_t " : "uint8_t ") + id + "[" + length + "] = {\n";
  for (std::size_t k = 0; k < count; ++k) {
    // Joins the pair in the order it was written, so the source shows the value and not its bytes:
    // 0x12, 0x34 reads as 0x1234 when bigEndian and as 0x3412 otherwise.
    const unsigned value = words ? (bigEndian ? bytes[2 * k] << 8 | bytes[2 * k + 1]
                                              : bytes[2 * k] | bytes[2 * k + 1] << 8)
                                 : bytes[k];
    char item[8];
    std::snprintf(item, sizeof item, words ? "0x%04X" : "0x%02X", value);
    const std::size_t perLine = words ? 8 : 12;
    text += std::string(k % perLine == 0 ? "    " : " ") + item + (k + 1 == count ? "\n" : ",");
    // The last item already ended its line above, so a full last line gets no second break.
    if (k % perLine == perLine - 1 && k + 1 != count) text += "\n";
  }
  return text + "};\n";
}
