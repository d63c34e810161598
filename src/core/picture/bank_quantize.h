// A palette for a picture drawn in tiles, each tile from one bank (core/banks.h).
//
// The banks are chosen among the colours the display shows for the encoding's codes at the
// view's levels, measured against the pixels as they are; the banks keep the codes.
//
// When the tiles' colours can be packed into the banks (core/picture/bank_packing.h), the
// result is exact: every tile finds each of its colours (the nearest a code shows) in one bank.
//
// When they cannot be packed, tiles and banks are chosen together (core/picture/bank_search.h).
// It never gives up: every picture gets banks.
//
// Locked banks keep their colours: tiles that they draw exactly take them as they are, and the
// other banks are fitted around them.
#pragma once

#include <span>
#include <stop_token>
#include <vector>

#include "core/banks.h"
#include "core/image.h"
#include "core/levels.h"

struct TBankColours {
  // Each bank's codes, at most the colours a tile may draw with, darkest first as shown; empty
  // for a locked bank and for a bank the picture did not need.
  std::vector<std::vector<TColor>> Banks;
  // Every tile's colours are in one bank as the codes show them.
  bool Packed = false;
  // How many banks the picture's tiles draw from, locked ones included.
  int BanksUsed = 0;
};

// locked[b] keeps bank b's colours as current has them. Throws ECancelled once stop is asked.
TBankColours QuantizeBanks(const TPicture& picture, TTileSize tile, const TBankLayout& layout,
                           const TShownCodes& codes, const TPalette& current,
                           const std::vector<bool>& locked, std::stop_token stop = {});
// The pixels of each tile, tiles row by row; the last column and row may be cut short.
std::vector<std::vector<TColor>> TilePixels(const TPicture& picture, TTileSize tile,
                                            std::stop_token stop = {});
// current with each bank's new colours in the entries it draws with; the rest kept.
TPalette PlaceBanks(TPalette current, const TBankColours& banks, const TBankLayout& layout);
