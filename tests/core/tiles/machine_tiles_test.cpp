#include "core/tiles/machine_tiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/io_error.h"

namespace {

// A decoder of what each machine reads, written from its hardware layouts alone: a tile's
// pixel from its bytes, and a map cell from the map's bytes.
int TilePixel(const std::vector<std::uint8_t>& bytes, const std::string& machine, int depth,
              int tile, int x, int y) {
  const std::size_t at = static_cast<std::size_t>(tile) * 8 * depth;
  const auto bit = [&](std::size_t byte, int plane) {
    return ((bytes.at(at + byte) >> (7 - x)) & 1) << plane;
  };
  int value = 0;
  if (machine == "snes" || machine == "pce" || machine == "gbc") {
    // Each row: plane 0 then plane 1; the rows of planes 2 and 3 after all of those.
    for (int pair = 0; pair < depth / 2; ++pair) {
      value |= bit(static_cast<std::size_t>(pair * 16 + y * 2), 2 * pair);
      value |= bit(static_cast<std::size_t>(pair * 16 + y * 2 + 1), 2 * pair + 1);
    }
  } else if (machine == "gg") {  // each row: its four planes in turn
    for (int plane = 0; plane < 4; ++plane)
      value |= bit(static_cast<std::size_t>(y * 4 + plane), plane);
  } else if (depth == 8) {
    value = bytes.at(at + static_cast<std::size_t>(y * 8 + x));
  } else {
    const int byte = bytes.at(at + static_cast<std::size_t>(y * 4 + x / 2));
    const bool lowNibble = (machine == "gba") == (x % 2 == 0);  // the GBA's left pixel is low
    value = lowNibble ? byte & 0xF : byte >> 4;
  }
  return value;
}

struct TDecodedCell {
  int Tile;
  int Palette;
  bool H;
  bool V;
};

TDecodedCell MapCell(const std::vector<std::uint8_t>& map,
                     const std::vector<std::uint8_t>& attributes, const std::string& machine,
                     std::size_t slot) {
  if (machine == "gbc") {
    const int a = attributes.at(slot);
    return {map.at(slot) + ((a >> 3) & 1) * 256, a & 7, ((a >> 5) & 1) != 0, ((a >> 6) & 1) != 0};
  }
  const int w = machine == "md" ? map.at(2 * slot) << 8 | map.at(2 * slot + 1)
                                : map.at(2 * slot) | map.at(2 * slot + 1) << 8;
  if (machine == "snes")
    return {w & 0x3FF, (w >> 10) & 7, ((w >> 14) & 1) != 0, ((w >> 15) & 1) != 0};
  if (machine == "gba") return {w & 0x3FF, w >> 12, ((w >> 10) & 1) != 0, ((w >> 11) & 1) != 0};
  if (machine == "md")
    return {w & 0x7FF, (w >> 13) & 3, ((w >> 11) & 1) != 0, ((w >> 12) & 1) != 0};
  if (machine == "pce") return {w & 0xFFF, w >> 12, false, false};
  return {w & 0x1FF, (w >> 11) & 1, ((w >> 9) & 1) != 0, ((w >> 10) & 1) != 0};  // gg
}

// A picture of 3 x 2 tiles: one pattern in several banks, flipped every way, and another.
struct TPictureOfTiles {
  int Width = 24;
  int Height = 16;
  std::vector<std::uint8_t> Entries;
};

// What cut refused with, or "no refusal".
std::string Refusal(const std::function<void()>& cut) {
  try {
    cut();
  } catch (const EFormatError& error) {
    return std::string(error.what());
  }
  return "no refusal";
}

TPictureOfTiles FlippedAndShared(const TBankLayout& layout) {
  const int colours = std::min(layout.Colours, 16);
  const auto p = [&](int x, int y) { return (x * x + 3 * y + x * y) % colours; };
  const auto q = [&](int x, int y) { return (x * y + 5 + y) % colours; };
  struct TCell {
    std::function<int(int, int)> Pattern;
    bool H, V;
    int Bank;
  };
  const TCell cells[6] = {{p, false, false, 1}, {p, true, false, 2},  {p, false, false, 3},
                          {p, false, true, 0},  {q, false, false, 1}, {p, true, true, 1}};
  TPictureOfTiles picture;
  picture.Entries.resize(24 * 16);
  for (int c = 0; c < 6; ++c) {
    const TCell& cell = cells[c];
    const int bank = cell.Bank % layout.Banks;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        const int value = cell.Pattern(cell.H ? 7 - x : x, cell.V ? 7 - y : y);
        picture.Entries[static_cast<std::size_t>((c / 3 * 8 + y) * 24 + c % 3 * 8 + x)] =
            static_cast<std::uint8_t>(layout.FirstEntry(bank) + value);
      }
    }
  }
  return picture;
}

// Every machine's bytes, decoded by the machine's rules, give back each pixel's entry; a tile
// flipped or drawn from another bank is stored once where the machine flips, and flipped
// copies stored apart where it does not.
TEST(MachineTiles, TheBytesDecodeBackToEveryPixelOnEachMachine) {
  const struct {
    const char* Machine;
    int Depth;          // 0: the banks' own
    std::size_t Tiles;  // stored
  } cases[] = {{"snes", 0, 2}, {"gba", 0, 2}, {"gbc", 0, 2},  {"md", 0, 2},
               {"pce", 0, 5},  {"gg", 0, 2},  {"snes", 8, 5}, {"gba", 8, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Machine) + " at " + std::to_string(c.Depth));
    const TMachine& machine = *MachineNamed(c.Machine);
    const TBankLayout& layout = machine.Banks;
    const TTileFormat& format = TileFormatOf(machine);
    const TPictureOfTiles picture = FlippedAndShared(layout);
    const TMachineTiles tiles = CutTiles(picture.Entries, picture.Width, picture.Height, layout,
                                         format, {.Depth = c.Depth});
    EXPECT_EQ(tiles.Tiles.size(), c.Tiles);
    EXPECT_EQ(tiles.Note, "");
    // The PC Engine's BAT of 32 x 32 cells fills its first 2,048 bytes: the tiles go past it.
    EXPECT_EQ(tiles.TileBase, std::string(c.Machine) == "pce" ? 2048 / 32 : 0);
    const std::vector<std::uint8_t> chr = TileBytes(tiles, format);
    const std::vector<std::uint8_t> map = MapBytes(tiles, format);
    const std::vector<std::uint8_t> attributes = AttributeBytes(tiles, format);
    EXPECT_EQ(chr.size(), c.Tiles * 8 * static_cast<std::size_t>(tiles.Depth));
    // One map of 32 cells a row (the machines' narrowest), 2 rows.
    EXPECT_EQ(map.size(), 32u * 2 * (std::string(c.Machine) == "gbc" ? 1 : 2));
    for (int y = 0; y < picture.Height; ++y) {
      for (int x = 0; x < picture.Width; ++x) {
        const TDecodedCell cell =
            MapCell(map, attributes, c.Machine, static_cast<std::size_t>(y / 8 * 32 + x / 8));
        // The tiles are loaded from the tile the map numbers them from.
        const int value = TilePixel(chr, c.Machine, tiles.Depth, cell.Tile - tiles.TileBase,
                                    cell.H ? 7 - x % 8 : x % 8, cell.V ? 7 - y % 8 : y % 8);
        ASSERT_EQ(layout.FirstEntry(cell.Palette) + value,
                  picture.Entries[static_cast<std::size_t>(y * picture.Width + x)])
            << x << ", " << y;
      }
    }
  }
}

// Each option changes what it names: no flips stores the flipped copies, no dedupe every cell,
// a blank first tile 0 all colour 0, an offset the palettes the map names.
TEST(MachineTiles, TheOptionsStoreAndNameWhatTheySay) {
  const TMachine& snes = *MachineNamed("snes");
  const TTileFormat& format = TileFormatOf(snes);
  const TPictureOfTiles picture = FlippedAndShared(snes.Banks);
  const auto cut = [&](TTileOptions options) {
    return CutTiles(picture.Entries, picture.Width, picture.Height, snes.Banks, format, options);
  };
  EXPECT_EQ(cut({.Flips = false}).Tiles.size(), 5u);
  EXPECT_EQ(cut({.Dedupe = false}).Tiles.size(), 6u);
  const TMachineTiles blank = cut({.BlankFirst = true});
  EXPECT_EQ(blank.Tiles.size(), 3u);
  EXPECT_EQ(blank.Tiles[0], TTilePixels{});
  EXPECT_EQ(blank.Map[0].Tile, 1);
  const TMachineTiles offset = cut({.PaletteOffset = 4});
  EXPECT_EQ(offset.Map[0].Palette, 5);
  // At 8 bits a pixel names its entry: one pattern in two banks is two tiles.
  const TMachineTiles direct = cut({.Depth = 8});
  EXPECT_EQ(direct.Tiles.size(), 5u);
  EXPECT_EQ(TileBytes(direct, format).size(), 5u * 64);
  EXPECT_EQ(direct.Map[0].Palette, 0);
}

// The map's words: each machine's bits for the tile, its palette and its flips, in its byte
// order.
TEST(MachineTiles, MapWordsCarryTileFlipsAndPaletteInEachMachinesBits) {
  const TMapCell cell{.Tile = 5, .Palette = 3, .HFlip = true, .VFlip = false};
  const TMapCell flippedDown{.Tile = 300, .Palette = 1, .HFlip = false, .VFlip = true};
  const struct {
    const char* Machine;
    TMapCell Cell;
    std::vector<std::uint8_t> First;
  } cases[] = {
      {"snes", cell, {0x05, 0x4C}},         // vhopppcc cccccccc, low byte first
      {"snes", flippedDown, {0x2C, 0x85}},  //
      {"gba", cell, {0x05, 0x34}},          // ppppvhtt tttttttt
      {"gba", flippedDown, {0x2C, 0x19}},   //
      {"md", cell, {0x68, 0x05}},           // pccvhnnn nnnnnnnn, high byte first
      {"md", flippedDown, {0x31, 0x2C}},    //
      {"pce", cell, {0x05, 0x30}},          // pppptttt tttttttt, no flips
      {"gg", {.Tile = 5, .Palette = 1, .HFlip = true}, {0x05, 0x0A}},  // ---pcvhn nnnnnnnn
      {"gg", {.Tile = 300, .VFlip = true}, {0x2C, 0x05}},
      {"gbc", flippedDown, {0x2C}},  // the tile number's low byte; its bank in the attributes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Machine);
    TMachineTiles one;
    one.Columns = one.Rows = 1;
    one.Map = {c.Cell};
    const std::vector<std::uint8_t> map = MapBytes(one, TileFormatOf(*MachineNamed(c.Machine)));
    EXPECT_EQ(
        std::vector<std::uint8_t>(map.begin(), map.begin() + static_cast<long>(c.First.size())),
        c.First);
  }
  TMachineTiles one;
  one.Columns = one.Rows = 1;
  one.Map = {flippedDown};
  EXPECT_EQ(AttributeBytes(one, TileFormatOf(*MachineNamed("gbc"))).front(), 0x49)
      << "palette 1, VRAM bank 1, vertical flip";
}

// A map wider than a screen is laid out in 32 x 32 screens where the machine reads them so.
TEST(MachineTiles, WideMapsComeInScreensOnTheSnesAndGba) {
  const TTileFormat& snes = TileFormatOf(*MachineNamed("snes"));
  const std::vector<int> order = MapOrder(40, 28, snes);
  ASSERT_EQ(order.size(), 64u * 32);
  EXPECT_EQ(order[31], 31);
  EXPECT_EQ(order[32], 40) << "the first screen's second row";
  EXPECT_EQ(order[28 * 32], -1) << "the first screen padded to 32 rows";
  EXPECT_EQ(order[1024], 32) << "the second screen begins at column 32";
  EXPECT_EQ(order[1024 + 8], -1);
  const TTileFormat& md = TileFormatOf(*MachineNamed("md"));
  EXPECT_EQ(MapOrder(40, 28, md).size(), 64u * 28) << "a plane 64 cells wide, row by row";
}

TEST(MachineTiles, WhatCannotBeIsRefusedWithItsReason) {
  const TMachine& snes = *MachineNamed("snes");
  const TTileFormat& format = TileFormatOf(snes);
  // 1,056 different tiles: each cell's number written in its pixels.
  TPictureOfTiles many;
  many.Width = 8 * 33;
  many.Height = 8 * 32;
  many.Entries.resize(static_cast<std::size_t>(many.Width) * many.Height);
  for (int y = 0; y < many.Height; ++y) {
    for (int x = 0; x < many.Width; ++x) {
      const int cell = y / 8 * 33 + x / 8;
      many.Entries[static_cast<std::size_t>(y * many.Width + x)] =
          static_cast<std::uint8_t>((cell >> ((y % 8 * 8 + x % 8) % 11)) & 1 ? 3 : 1);
    }
  }
  const TPictureOfTiles small = FlippedAndShared(snes.Banks);
  const struct {
    const char* What;
    std::function<void()> Cut;
    std::string Message;
  } cases[] = {
      {"more tiles than the map names",
       [&] {
         CutTiles(many.Entries, many.Width, many.Height, snes.Banks, format, {.Flips = false});
       },
       "the picture takes 1,056 tiles, more than the 1,024 that SNES maps can name: a smaller "
       "picture, or one of fewer distinct tiles, fits"},
      {"a sheet of tiles alone, with no map, is not held to the map's limit",
       [&] {
         CutTiles(many.Entries, many.Width, many.Height, snes.Banks, format,
                  {.Flips = false, .ForMap = false});
       },
       "no refusal"},
      {"a depth the machine has not",
       [&] { CutTiles(small.Entries, 24, 16, snes.Banks, format, {.Depth = 3}); },
       "SNES tiles have 2, 4 or 8 bits a pixel, not 3"},
      {"a depth too small for the banks",
       [&] { CutTiles(small.Entries, 24, 16, snes.Banks, format, {.Depth = 2}); },
       "SNES tiles of 2 bits a pixel hold 4 colours; the banks have 16"},
      {"palettes past the last",
       [&] {
         const TMachine& gg = *MachineNamed("gg");
         const TPictureOfTiles picture = FlippedAndShared(gg.Banks);
         CutTiles(picture.Entries, 24, 16, gg.Banks, TileFormatOf(gg), {.PaletteOffset = 1});
       },
       "the picture's banks reach palette 2; Game Gear maps name palettes 0 to 1"},
      {"the Neo Geo", [] { TileFormatOf(*MachineNamed("neogeo")); },
       "Neo Geo draws no tiles from a map (its backgrounds are sprites): only its palette can be "
       "written"},
      {"the plain display, which has no tiles", [] { TileFormatOf(Machines()[0]); },
       "a plain 16-bit display has no tiles or maps: name a console (snes, gba, gbc, md, pce or "
       "gg)"},
      {"a layer of sprites", [] { TileFormatOf(*MachineNamed("snes", "sprites")); },
       "SNES sprites are placed by the program, not by a map: tiles are for its backgrounds"},
  };
  for (const auto& c : cases) EXPECT_EQ(Refusal(c.Cut), c.Message) << c.What;
}

// A machine holds the tiles its video memory has room for beside its map (and the tables it
// keeps there), and no more than its map can name from the tile base; and maps only of the
// sizes it has.
TEST(MachineTiles, TheBudgetIsWhatVideoMemoryHoldsBesideTheMap) {
  const struct {
    const char* Machine;
    TTileOptions Options;
    int Budget;
    int Base;
  } cases[] = {
      {"snes", {}, 1024, 0},  // 64 KiB hold more than the map names
      {"snes", {.Depth = 8}, (65536 - 2048) / 64, 0},
      {"snes", {.TileBase = 100}, 1024 - 100, 100},
      {"gba", {}, 1024, 0},
      {"gbc", {}, 512, 0},  // its maps lie apart
      {"md", {}, (65536 - 2048 - 640 - 896) / 32, 0},
      {"pce", {}, (65536 - 2048 - 512) / 32, 2048 / 32},  // past the BAT at the start
      {"pce", {.TileBase = 200}, (65536 - 200 * 32 - 512) / 32, 200},
      {"gg", {}, (16384 - 32 * 28 * 2 - 256) / 32, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Machine) + " from tile " + std::to_string(c.Options.TileBase));
    const TMachine& machine = *MachineNamed(c.Machine);
    const TTileFormat& format = TileFormatOf(machine);
    const TPictureOfTiles picture = FlippedAndShared(machine.Banks);
    const TMachineTiles tiles =
        CutTiles(picture.Entries, picture.Width, picture.Height, machine.Banks, format, c.Options);
    EXPECT_EQ(TileBudget(tiles, format), c.Budget);
    EXPECT_EQ(tiles.TileBase, c.Base);
    std::string budget = std::to_string(c.Budget);
    if (budget.size() > 3) budget.insert(budget.size() - 3, ",");
    EXPECT_EQ(TileCountText(tiles, format).substr(TileCountText(tiles, format).find(" of ")),
              " of " + budget);
    // The first stored tile is named by the base.
    const std::vector<std::uint8_t> map = MapBytes(tiles, format);
    const TDecodedCell first = MapCell(map, AttributeBytes(tiles, format), c.Machine, 0);
    EXPECT_EQ(first.Tile, c.Base);
  }
  // A screen of distinct tiles past the Game Gear's room, and maps larger than a machine has.
  const TMachine& gg = *MachineNamed("gg");
  // Each cell its number in bits over its first two rows, and a mark that no flip keeps.
  std::vector<std::uint8_t> noise(256 * 224, 0);
  for (int cellNumber = 0; cellNumber < 32 * 28; ++cellNumber) {
    const int left = cellNumber % 32 * 8;
    const int top = cellNumber / 32 * 8;
    for (int bit = 0; bit < 10; ++bit) {
      noise[static_cast<std::size_t>((top + bit / 8) * 256 + left + bit % 8)] =
          static_cast<std::uint8_t>((cellNumber >> bit) & 1);
    }
    noise[static_cast<std::size_t>((top + 2) * 256 + left)] = 2;
  }
  EXPECT_EQ(Refusal([&] { CutTiles(noise, 256, 224, gg.Banks, TileFormatOf(gg), {}); }),
            "the picture takes 896 tiles, more than the 448 that fit in its 16,384 bytes of video "
            "memory beside its 1,792-byte map and its 256-byte sprite table: a smaller picture, "
            "or one of fewer distinct tiles, fits");
  const TMachine& gbc = *MachineNamed("gbc");
  const std::vector<std::uint8_t> wide(264 * 8, 0);
  EXPECT_EQ(Refusal([&] { CutTiles(wide, 264, 8, gbc.Banks, TileFormatOf(gbc), {}); }),
            "the picture is 33 \u00D7 1 tiles; Game Boy Color maps hold at most 32 \u00D7 32 (256 "
            "\u00D7 256 pixels): give it a picture no larger, or one screen at a time");
  EXPECT_EQ(
      Refusal([&] { CutTiles(wide, 264, 8, gbc.Banks, TileFormatOf(gbc), {.ForMap = false}); }),
      "no refusal")
      << "tiles alone need no map";
  const TMachine& snes = *MachineNamed("snes");
  const std::vector<std::uint8_t> sheet(1100 * 8, 0);
  EXPECT_EQ(Refusal([&] { CutTiles(sheet, 1100, 8, snes.Banks, TileFormatOf(snes), {}); }),
            "no refusal")
      << "the SNES lays a wide picture as several screens";
}

// The banks a picture is fitted to follow the tiles' depth, the palette offset and the number
// of palettes: within colour memory, from the palette the first is loaded to.
TEST(MachineTiles, TheBanksFollowTheDepthTheOffsetAndThePalettes) {
  const auto banksOf = [](const char* name, const TTileOptions& options) {
    const TMachine& machine = *MachineNamed(name);
    const TBankLayout layout = TileBanks(machine.Banks, TileFormatOf(machine), options);
    return std::to_string(layout.Banks) + "x" + std::to_string(layout.Colours) + "@" +
           std::to_string(layout.First);
  };
  const struct {
    const char* Machine;
    TTileOptions Options;
    const char* Banks;
  } cases[] = {
      {"snes", {}, "8x16@0"},
      {"snes", {.Depth = 2}, "8x4@0"},  // the SNES's 8 palettes of 4
      {"snes", {.Depth = 8}, "1x256@0"},
      {"gba", {.Depth = 8}, "1x256@0"},
      {"gba", {.PaletteOffset = 14}, "2x16@0"},
      {"gba", {.Palettes = 3}, "3x16@0"},
      {"gbc", {.PaletteOffset = 6}, "2x4@0"},
      {"md", {.PaletteOffset = 1, .Palettes = 2}, "2x16@0"},
  };
  for (const auto& c : cases) EXPECT_EQ(banksOf(c.Machine, c.Options), c.Banks) << c.Machine;
  const auto refused = [&](const char* name, const TTileOptions& options) {
    return Refusal([&] { banksOf(name, options); });
  };
  EXPECT_EQ(refused("gba", {.PaletteOffset = 16}),
            "palette 16 is past the Game Boy Advance's last, 15");
  EXPECT_EQ(refused("gba", {.Depth = 8, .PaletteOffset = 2}),
            "Game Boy Advance tiles of 8 bits a pixel name their entries, from one palette of "
            "256: they take no palette offset and no number of palettes");
  // The palette file holds the banks fitted and ends within colour memory.
  const TMachine& gba = *MachineNamed("gba");
  const TBankLayout fitted = TileBanks(gba.Banks, TileFormatOf(gba), {.PaletteOffset = 14});
  EXPECT_EQ(PaletteBytes(TPalette{}, fitted, gba.Encoding).size(), 2u * 16 * 2);
}

// The README's table of tiles says how many each machine holds beside a map of one screen.
TEST(MachineTiles, TheReadmesTableOfTilesIsWhatTheCodeHolds) {
  std::ifstream readme(TINVAR_README);
  ASSERT_TRUE(readme) << TINVAR_README;
  // | machine | tiles | map cell | map layout | tiles held | loaded at | source |
  const std::regex row(
      R"(^\| ([^|]+) \| [^|]* \| [^|]* \| [^|]* \| ([0-9,]+)[^|]* \| [^|]* \| [^|]* \|$)");
  std::set<std::string> named;
  std::string line;
  while (std::getline(readme, line)) {
    std::smatch cells;
    if (!std::regex_match(line, cells, row)) continue;
    const std::string title = cells[1];
    const auto format = std::find_if(TileFormatTable().begin(), TileFormatTable().end(),
                                     [&](const TTileFormat& f) { return title == f.Title; });
    ASSERT_NE(format, TileFormatTable().end()) << line;
    named.insert(title);
    const auto machine = std::find_if(Machines().begin(), Machines().end(), [&](const TMachine& m) {
      return FindTileFormat(m) == &*format;
    });
    ASSERT_NE(machine, Machines().end()) << line;
    const std::vector<std::uint8_t> one(8 * 8, static_cast<std::uint8_t>(machine->Banks.First));
    const TMachineTiles tiles = CutTiles(one, 8, 8, machine->Banks, *format, {});
    std::string budget = std::to_string(TileBudget(tiles, *format));
    if (budget.size() > 3) budget.insert(budget.size() - 3, ",");
    EXPECT_EQ(cells[2].str(), budget) << line;
  }
  EXPECT_EQ(named.size(), TileFormatTable().size()) << "every machine of tiles has its row";
}

// A picture not of whole tiles is padded with colour 0 of its edge tiles' banks, and said.
TEST(MachineTiles, APictureNotOfWholeTilesIsPaddedAndSaid) {
  const TMachine& gba = *MachineNamed("gba");
  std::vector<std::uint8_t> entries(10 * 9, 16 + 5);  // bank 1, colour 5
  const TMachineTiles tiles = CutTiles(entries, 10, 9, gba.Banks, TileFormatOf(gba), {});
  EXPECT_EQ(tiles.Columns, 2);
  EXPECT_EQ(tiles.Rows, 2);
  EXPECT_EQ(tiles.Note,
            "the picture is 10 \u00D7 9: its edge tiles are padded to 16 \u00D7 16 with colour 0 "
            "of their banks");
  EXPECT_EQ(tiles.Map[3].Palette, 1);
  EXPECT_EQ(tiles.Tiles[tiles.Map[3].Tile][0], 5);
  EXPECT_EQ(tiles.Tiles[tiles.Map[3].Tile][1 * 8 + 2], 0) << "past the picture: colour 0";
  // One tile is counted as one.
  const std::vector<std::uint8_t> flat(8 * 8, 16 + 5);
  EXPECT_EQ(
      TileCountText(CutTiles(flat, 8, 8, gba.Banks, TileFormatOf(gba), {}), TileFormatOf(gba)),
      "1 tile of 1,024");
}

}  // namespace
