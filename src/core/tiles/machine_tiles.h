// What a machine loads to show a picture as a background: its tiles of 8 x 8 pixels, each
// stored once; the map that places them, with each cell's palette and flips; and the
// palette's words as its colour memory holds them. The picture comes as Palette from picture
// and the Image preview draw it: every pixel an entry, each tile's entries of one bank. The
// bytes of each machine follow its hardware documents (the README's machine table).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/banks.h"
#include "core/entry_encoding.h"
#include "core/machines.h"
#include "core/palette_entry.h"

// The machines whose backgrounds are tiles and a map, each laid out its own way.
enum class TTileMachine { Snes, Gba, Gbc, MegaDrive, PcEngine, GameGear };

// A map size the machine's hardware has, in cells.
struct TMapShape {
  int Columns;
  int Rows;
};

struct TTileFormat {
  TTileMachine Kind;
  const char* Title;        // "SNES"
  std::vector<int> Depths;  // the bits a pixel its tiles may have; the first is the banks'
  bool Flips;               // whether a map cell may flip its tile
  int MaxTiles;             // how many tiles its map can name
  int Palettes;             // how many palettes a map cell can name
  // Video memory as its backgrounds use it: the bytes tiles may fill, and whether the map
  // takes its room there (the Game Boy Color's maps have a place of their own); bytes the
  // hardware keeps for itself where the map's place is fixed (the Game Gear's sprite table).
  int VideoBytes;
  bool MapInVideoMemory;
  int KeptBytes;
  const char* Kept;  // what they hold: "sprite table"
  // The maps it holds, smallest first; a larger picture is laid as several of the first
  // (32 x 32 screens) where it lays maps in screens, and refused elsewhere.
  std::vector<TMapShape> MapShapes;
  bool Screens;  // the SNES and GBA: a map of several 32 x 32 screens
};

// Every machine's tile format, in the order of TTileMachine.
std::span<const TTileFormat> TileFormatTable();
// The tile format of a machine's backgrounds; throws EFormatError for a machine whose
// backgrounds are not tiles (the Neo Geo's are sprites) or for its sprites layer.
const TTileFormat& TileFormatOf(const TMachine& machine);
// The same, or nothing, without a word.
const TTileFormat* FindTileFormat(const TMachine& machine);
// The files a machine's export writes: the tiles' file as the user named it, then beside it,
// named for it, the map (.map), the Game Boy Color's attribute map (.atr) and the palette
// words (.pal). A tiles' file named as one of those others ("title.map") names that file
// twice: MachineExportClash tells which, or nothing.
std::vector<std::string> MachineExportPaths(const std::string& tiles, const TTileFormat& format);
std::optional<std::string> MachineExportClash(const std::vector<std::string>& paths);

struct TTileOptions;
// The banks a picture is fitted to for tiles on the machine: one bank of 256 for 8-bit tiles,
// which name their entries; banks of 2^depth colours, as many as a map names, for tiles of
// fewer bits than the machine's banks have colours; and of those no more than fit in colour
// memory from the palette offset, nor than options' Palettes. Throws EFormatError for an
// offset past the last palette, or one that 8-bit tiles cannot take.
TBankLayout TileBanks(const TBankLayout& banks, const TTileFormat& format,
                      const TTileOptions& options);

struct TTileOptions {
  int Depth = 0;            // bits a pixel; 0: the format's first
  bool Flips = true;        // a tile flipped is stored once, where the machine flips
  bool Dedupe = true;       // a tile equal to one stored is stored once
  bool BlankFirst = false;  // tile 0 all colour 0, kept for the background
  int PaletteOffset = 0;    // the palette the first bank is loaded to
  int Palettes = 0;         // how many banks the picture may use; 0: all there are room for
  // The number the map gives the first tile stored, where the tiles are loaded in video
  // memory; below 0, the machine's own: past the PC Engine's BAT, 0 elsewhere.
  int TileBase = -1;
  bool ForMap = true;  // a map names the tiles, so no more than the machine's map can
};

using TTilePixels = std::array<std::uint8_t, 64>;  // row by row, each a colour of its palette

struct TMapCell {
  int Tile = 0;
  int Palette = 0;
  bool HFlip = false;
  bool VFlip = false;
  friend bool operator==(const TMapCell&, const TMapCell&) = default;
};

struct TMachineTiles {
  int Depth = 4;
  int Columns = 0;  // of 8 x 8 cells, the picture padded to whole tiles
  int Rows = 0;
  int TileBase = 0;  // the number the map gives the first tile stored
  std::vector<TTilePixels> Tiles;
  std::vector<TMapCell> Map;  // row by row
  std::string Note;           // what the user hears: the padding, when there is some
};

// The tiles and map of a picture of width x height whose pixels are the entries given, drawn
// from the banks of layout. A picture not of whole tiles is padded with colour 0 of its
// edge tiles' banks, and the note says so. Throws EFormatError naming what cannot be: a
// depth the machine has not or too small for the banks' colours, more tiles than its map can
// name (for a map: a sheet of tiles alone may have any number), a palette past its last.
TMachineTiles CutTiles(const std::vector<std::uint8_t>& entries, int width, int height,
                       const TBankLayout& layout, const TTileFormat& format,
                       const TTileOptions& options);

// "884 tiles of 1,024": how many tiles were stored of how many fit: no more than the map can
// name, nor than video memory holds beside the map (TileBudget).
std::string TileCountText(const TMachineTiles& tiles, const TTileFormat& format);
int TileBudget(const TMachineTiles& tiles, const TTileFormat& format);
// The map the machine holds of a picture of columns x rows cells (the SNES's and the GBA's
// several 32 x 32 screens); nothing where it holds none that large, which RefuseUnheldMap
// throws EFormatError for.
std::optional<TMapShape> HeldMap(int columns, int rows, const TTileFormat& format);
void RefuseUnheldMap(int columns, int rows, const TTileFormat& format);
// The number a map of columns x rows gives its first tile by default: past the PC Engine's
// BAT, which lies at the start of its video memory; 0 elsewhere.
int DefaultTileBase(int columns, int rows, int depth, const TTileFormat& format);
// The tiles as the machine's video memory holds them.
std::vector<std::uint8_t> TileBytes(const TMachineTiles& tiles, const TTileFormat& format);
// The map as the machine reads it: words (or, on the Game Boy Color, tile numbers, with
// the attributes apart), in screens of 32 x 32 cells where the machine lays maps so.
std::vector<std::uint8_t> MapBytes(const TMachineTiles& tiles, const TTileFormat& format);
// The Game Boy Color's attribute map: a byte a cell; nothing on the other machines.
std::vector<std::uint8_t> AttributeBytes(const TMachineTiles& tiles, const TTileFormat& format);
// The words of the layout's banks, as the colour memory holds them from the palette the first
// bank is loaded to, in the machine's encoding and byte order.
std::vector<std::uint8_t> PaletteBytes(const TPalette& palette, const TBankLayout& layout,
                                       const TEntryEncoding& encoding);
// The map's cells in the order MapBytes writes them: row by row within each 32 x 32 screen,
// the screens left to right, then down, where the machine lays maps in screens.
std::vector<int> MapOrder(int columns, int rows, const TTileFormat& format);

// A C header of one array of bytes or 16-bit words, with its length as a constant, named
// after the file: "title_map.h" gives "const uint16_t title_map[896]" and TITLE_MAP_LENGTH.
std::string TileHeader(const std::string& path, const std::vector<std::uint8_t>& bytes, bool words,
                       bool bigEndian, const std::string& what);
// Whether the machine's map words are high byte first.
bool MapWordsBigEndian(const TTileFormat& format);
