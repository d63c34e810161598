// The commands that run without a window, as the command line gives them: each reads its
// files through the core, writes what it made through the safe writer, reports on the
// streams it is given, and returns the exit status (0 done, 1 a file failed; diff: 1 when
// the palettes differ, 2 when either cannot be read).
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "core/colour_vision.h"
#include "core/converter.h"
#include "core/levels.h"
#include "core/machine_view.h"
#include "core/palette_reader.h"
#include "core/picture/remap.h"
#include "core/tiles/machine_tiles.h"

// Every input converted; a failure is named and the others still convert.
int RunConvert(const TConversion& conversion, const TImageCodec& images, std::ostream& errors);

// One line an entry: index, R, G, B and the file bytes as the right click shows them in the
// view's encoding, apart by tabs, and the colour its vision sees when it simulates one.
// On a machine or at other levels than the program's, R, G, B and the simulation are of the
// colour shown there.
int RunInfo(const std::string& path, const TPaletteSource& source, const TMachineView& view,
            const TImageCodec& images, std::ostream& out, std::ostream& errors);

// One line an entry whose colours the two files hold differently (beyond the threshold,
// when one is given): "index<TAB>R G B<TAB>R G B<TAB>distance". Like cmp: 0 the same, 1
// different, 2 trouble.
// On a machine, the colours compared are those it shows.
int RunDiff(const std::string& first, const std::string& second, const TPaletteSource& source,
            const TMachineView& view, std::optional<double> threshold, const TImageCodec& images,
            std::ostream& out, std::ostream& errors);

struct TRemapJob {
  std::string Picture;
  std::string Palette;
  std::string Output;
  TPaletteSource Source;  // how the palette is read
  // The palette's colours as its encoding holds them, at its levels; with banks, each tile
  // drawn from one bank.
  TMachineView View;
  TDither Dither = TDither::None;
};
// The picture as an indexed PNG whose colour table is the palette as the file holds it; with
// banks, every tile's indices are of one bank.
int RunRemap(const TRemapJob& job, const TImageCodec& images, std::ostream& errors);

struct TQuantizeJob {
  std::string Image;
  std::string Output;
  int Colours = PaletteSize;
  std::optional<TFormat> To;  // none: the output's name tells
  TEntryEncoding ToEncoding = OwnEncoding;
  std::string Picture;  // where the image in the palette's colours goes too, if anywhere
  TDither Dither = TDither::None;
  // With banks, the palette made by tiles, each drawn from one bank. On a machine (--machine):
  // its colours whatever the output's format, and what it shows of them in 8-bit formats and
  // the picture.
  TMachineView View;
};
// A palette file of the colours that represent the image best as the output's encoding
// holds them; entries past those colours are black. With a picture, the image remapped to
// the palette as well, an indexed PNG as remap writes it, from the one decoding. With banks,
// the banks' colours fit the tiles (core/picture/bank_quantize.h); the error stream is told
// when they could not be exact and how edge tiles cut short are drawn.
int RunQuantize(const TQuantizeJob& job, const TImageCodec& images, std::ostream& errors);

struct TTilesJob {
  std::string Image;
  // Several pictures make one set: one tile file and palette, and a map (attributes, picture)
  // each, whose names hold {name}, the picture's own name without its extension.
  std::vector<std::string> Images = {};
  // The outputs; an empty one is not written. A name ending .h is a C header of the bytes.
  std::string Tiles;
  std::string Map;
  std::string Attributes;  // the Game Boy Color's
  std::string Palette;
  std::string Picture;  // the picture as the machine draws it, an indexed PNG as remap writes
  TMachineView View;    // the machine, its banks and the tile each bank draws
  TTileOptions Options;
  TDither Dither = TDither::None;
};
// The picture fitted to the machine's banks as quantize --banks fits it, then cut into the
// machine's tiles and map; every output made before any is written, each written whole or
// not at all, none onto the picture or another output. The standard output hears how many
// tiles were stored of how many the map can name.
int RunTiles(const TTilesJob& job, const TImageCodec& images, std::ostream& out,
             std::ostream& errors);
// The same for several pictures as one set (core/tiles/tile_set.h): the banks fitted over all
// of them, every tile stored once across them, a map for each; the standard output hears how
// many tiles the set takes of how many fit.
int RunTileSet(const TTilesJob& job, const TImageCodec& images, std::ostream& out,
               std::ostream& errors);
