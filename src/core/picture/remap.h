// A picture shown through a palette: each pixel becomes the entry nearest to it in OKLab,
// among the colours as the file holds them, with or without dithering.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

#include "core/banks.h"
#include "core/image.h"
#include "core/palette_entry.h"
#include "core/picture/oklab_search.h"

struct TCellShape;

enum class TDither { None, FloydSteinberg, Bayer, Pattern };
inline constexpr TDither EveryDither[] = {TDither::None, TDither::FloydSteinberg, TDither::Bayer,
                                          TDither::Pattern};

// "none", "fs", "bayer", "pattern": the names on the command line, and back.
std::string DitherName(TDither dither);
std::optional<TDither> DitherNamed(const std::string& name);

// The entry nearest to any colour in OKLab, for one palette: the lowest index among equally
// near ones, as a scan of every entry would find, so a pixel of an entry's own colour shows
// that entry. Colours are grouped by RGB565 cell (the 8 x 4 x 8 colours that share the high
// bits); a cell is resolved the first time a pixel asks for it, so a palette costs at most
// 65,536 searches however large the picture. Most cells have one entry nearest to all their
// colours. In a cell that two or more entries share, each entry's distance is close to a
// linear function of the pixel's low bits; a pixel is decided by those functions when they
// are far enough apart that the approximation's bound cannot change the answer, and by its
// exact OKLab colour otherwise.
class TNearestEntries {
 public:
  // Up to 256 colours: a whole palette, or the colours of one bank.
  explicit TNearestEntries(std::span<const TColor> colours);
  // One table per palette: a copy would find every cell again.
  TNearestEntries(const TNearestEntries&) = delete;
  TNearestEntries& operator=(const TNearestEntries&) = delete;
  std::uint8_t operator()(TColor color) const {
    const std::int32_t known = Cells[CellOf(color)];
    if (known >= 0) return static_cast<std::uint8_t>(known);
    return known == Unknown ? Resolve(color) : Shared(known, color);
  }
  static std::uint16_t CellOf(TColor color) {
    return static_cast<std::uint16_t>((color & 0xF8) << 8 | (color & 0xFC00) >> 5 |
                                      (color & 0xF80000) >> 19);
  }
  // The colour a cell stands for: the darkest of its colours, the one an RGB565 file holds.
  static TColor CellColor(std::uint16_t cell);

 private:
  static constexpr std::int32_t Unknown = -1;
  // An entry that may be nearest somewhere in a shared cell, with the linear approximation
  // of its distance (less a part all entries have in common) over the cell's colours.
  struct TCandidate {
    float Constant;
    float PerRed;
    float PerGreen;
    float PerBlue;
    int Entry;
  };
  struct TSharedCell {
    std::uint32_t First;
    std::uint32_t Count;
    // How far the approximate distances may be from the exact ones, at most.
    float Margin;
    // Where two entries share the cell (most often), how much farther the second is than
    // the first: the one sum a pixel then costs.
    TCandidate SecondLess;
  };

  std::uint8_t Resolve(TColor color) const;
  TCandidate CandidateOf(const TCellShape& shape, int entry) const;
  static float LeastLead(const TCandidate& e, const TCandidate& f);
  std::uint8_t Shared(std::int32_t shared, TColor color) const;
  std::uint8_t Exact(const TSharedCell& cell, TColor color) const;

  std::vector<TLab> Labs;
  TNearestSearch Search;
  mutable std::vector<std::int32_t> Cells;
  mutable std::vector<TSharedCell> SharedCells;
  mutable std::vector<TCandidate> Candidates;
  // Kept between cells so that resolving one allocates nothing.
  mutable std::vector<int> Scratch;
  mutable std::vector<TCandidate> ScratchCandidates;
};

// The entry of every pixel of a picture, row by row. colours are the palette as the file
// holds it. Floyd-Steinberg spreads each pixel's error to its neighbours, row by row in
// alternating directions; ordered dithering adds an 8 x 8 Bayer matrix's threshold to each
// pixel before its look-up; the pattern dither draws a 2 x 2 ordered pattern of two entries,
// the nearest and one on the pixel's far side from it, each as often as the pixel lies near it
// in linear light (a checker half way between). Under every dithering a pixel of exactly an
// entry's colour keeps that entry, and Floyd-Steinberg spreads no error into it or out of it:
// a flat area the palette draws exactly stays flat. Throws ECancelled once stop is asked for.
std::vector<std::uint8_t> RemapPicture(const TPicture& picture, const TPalette& colours,
                                       TDither dither, std::stop_token stop = {});

// The entry of every pixel of a picture drawn in tiles, each tile from one bank of the
// layout: the bank whose entries draw the tile (undithered) with the least sum of OKLab
// distances, the first of equally good ones, and in it each pixel's nearest entry, dithered as
// chosen (Floyd-Steinberg's error crosses the tiles' edges). A reserved colour 0 is drawn by
// clear pixels alone (alpha under half: the machine's transparency), which choose no bank and
// neither take nor spread error; an opaque pixel never draws it. Without banks this is
// RemapPicture. Throws ECancelled once stop is asked for.
std::vector<std::uint8_t> RemapTiles(const TPicture& picture, const TPalette& colours,
                                     const TBankLayout& layout, TTileSize tile, TDither dither,
                                     std::stop_token stop = {});
// The bank each tile draws from, tiles row by row, as RemapTiles chooses it.
std::vector<int> TileBanks(const TPicture& picture, const TPalette& colours,
                           const TBankLayout& layout, TTileSize tile, std::stop_token stop = {});

// The entries no pixel uses.
std::array<bool, PaletteSize> UnusedEntries(const std::vector<std::uint8_t>& indices);

// The entries of a picture's pixels: an indexed picture keeps its own, any other is
// remapped to the colours (the palette as the file holds it).
std::vector<std::uint8_t> PixelEntries(const TPicture& picture, const TPalette& fileColours,
                                       TDither dither, std::stop_token stop = {});
// As above, drawn in tiles from the banks: with banks, an indexed picture is drawn from its
// colours too, as its own indices know no banks.
std::vector<std::uint8_t> PixelEntries(const TPicture& picture, const TPalette& fileColours,
                                       const TBankLayout& layout, TTileSize tile, TDither dither,
                                       std::stop_token stop = {});
