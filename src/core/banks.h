// Banks and tiles: how a machine splits its 256 entries. A picture is drawn in tiles (8 x 8
// pixels most often), and every tile takes its colours from one bank of the palette: N banks
// of K entries, bank b holding entries b x K up to b x K + K - 1. Where the machine keeps colour
// 0 of each bank for transparency or a shared backdrop, no tile draws with it. One bank of 256
// entries, none reserved, is a palette without banks.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/palette_entry.h"

struct TBankLayout {
  int Banks = 1;
  int Colours = PaletteSize;
  bool ReserveZero = false;
  // The entry bank 0 begins at: a machine's layer may have the later banks only (the SNES's
  // sprites draw from entries 128 on).
  int First = 0;

  bool None() const { return Banks == 1 && Colours == PaletteSize && !ReserveZero && First == 0; }
  // The bank an entry belongs to; nothing for an entry outside the banks.
  std::optional<int> BankOf(int entry) const {
    if (entry < First || entry >= First + Banks * Colours) return std::nullopt;
    return (entry - First) / Colours;
  }
  int FirstEntry(int bank) const { return First + bank * Colours; }
  // An entry's place in its bank: 0 for the bank's colour 0.
  int PlaceInBank(int entry) const { return (entry - First) % Colours; }
  // The entries a tile may draw with: all of a bank's but colour 0 when that is reserved.
  int FirstDrawn(int bank) const { return FirstEntry(bank) + (ReserveZero ? 1 : 0); }
  int Drawn() const { return Colours - (ReserveZero ? 1 : 0); }
  bool Reserved(int entry) const { return ReserveZero && BankOf(entry) && PlaceInBank(entry) == 0; }
  friend bool operator==(const TBankLayout&, const TBankLayout&) = default;
};

inline constexpr TBankLayout NoBanks{};

struct TTileSize {
  int Width = 8;
  int Height = 8;
  friend bool operator==(const TTileSize&, const TTileSize&) = default;
};

// "16x16": banks by colours, as the command line and the menus write them.
std::string BankLayoutName(const TBankLayout& layout);
// "16 banks of 16 colours", "no banks": what the window says.
std::string BankLayoutTitle(const TBankLayout& layout);
// Reads "16x16"; throws EConvertError saying what is wrong with the text.
TBankLayout BankLayoutNamed(const std::string& text, bool reserveZero);
std::string TileSizeName(const TTileSize& tile);
// Reads "8x8"; throws EConvertError saying what is wrong with the text.
TTileSize TileSizeNamed(const std::string& text);
// The layouts the machines use, offered by name in the View menu.
const std::vector<TBankLayout>& CommonBankLayouts();
const std::vector<TTileSize>& CommonTileSizes();
// How a picture of width x height falls into tiles, and a note when its edge tiles are cut
// short ("" when the tiles cover it exactly).
std::string PartTilesNote(int width, int height, const TTileSize& tile);
