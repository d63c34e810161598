/*
 * Turns bank layouts and tile sizes into text and back, and offers ready-made lists of both. The
 * two readers share Pair for the "AxB" form, then apply their own limits and throw EConvertError
 * with a message for the user. The short names carry neither the reserved colour nor the first
 * entry: BankLayoutNamed takes the former as an argument and leaves the latter at 0.
 */
#include "core/banks.h"

#include <charconv>
#include <vector>

#include "core/numbers.h"

namespace {

// The two whole numbers of "AxB"; nothing for any other text.
std::optional<std::pair<int, int>> Pair(const std::string& text) {
  // The split is at the first x of either case. A second one lands in the second number and makes
  // it unreadable, so "8x8x8" gives nothing.
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return std::nullopt;
  const auto number = [](const char* from, const char* to) -> std::optional<int> {
    int value = 0;
    const auto [end, error] = std::from_chars(from, to, value);
    // The whole stretch must be digits, so "16 x16" fails on its space, and a number too large for
    // int comes back as an error. A leading minus is accepted: "-1x8" passes here and is turned
    // away by the callers' tests for values below 1.
    if (error != std::errc() || end != to || from == to) return std::nullopt;
    return value;
  };
  const char* begin = text.data();
  const std::optional<int> first = number(begin, begin + x);
  const std::optional<int> second = number(begin + x + 1, begin + text.size());
  if (!first || !second) return std::nullopt;
  return std::pair{*first, *second};
}

}  // namespace

std::string BankLayoutName(const TBankLayout& layout) {
  return std::to_string(layout.Banks) + "x" + std::to_string(layout.Colours);
}

std::string BankLayoutTitle(const TBankLayout& layout) {
  // A single bank of 256 with colour 0 reserved does not count as none, and is spelled out as "1
  // bank of 256 colours, colour 0 reserved".
  if (layout.None()) return "no banks";
  const auto plural = [](int n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
  };
  return plural(layout.Banks, "bank") + " of " + plural(layout.Colours, "colour") +
         (layout.First != 0 ? " from entry " + std::to_string(layout.First) : "") +
         (layout.ReserveZero ? ", colour 0 reserved" : "");
}

TBankLayout BankLayoutNamed(const std::string& text, bool reserveZero) {
  const std::optional<std::pair<int, int>> pair = Pair(text);
  if (!pair || pair->first < 1 || pair->second < 1) {
    throw EConvertError("'" + text +
                        "' is no bank layout: write banks x colours, for example 16x16");
  }
  const auto [banks, colours] = *pair;
  // Widened before multiplying, because 65536x65536 would overflow an int. 16x16 makes exactly 256
  // and still fits.
  if (static_cast<long long>(banks) * colours > PaletteSize) {
    throw EConvertError(std::to_string(banks) + " banks of " + std::to_string(colours) +
                        " colours do not fit in the 256 entries of a palette");
  }
  if (reserveZero && colours < 2) {
    throw EConvertError("a bank of 1 colour has none left to draw with when colour 0 is reserved");
  }
  return {banks, colours, reserveZero};
}

std::string TileSizeName(const TTileSize& tile) {
  return std::to_string(tile.Width) + "x" + std::to_string(tile.Height);
}

TTileSize TileSizeNamed(const std::string& text) {
  const std::optional<std::pair<int, int>> pair = Pair(text);
  // The lower limit also matters to PartTilesNote, which takes remainders by the tile's width and
  // height and cannot work with 0.
  if (!pair || pair->first < 1 || pair->second < 1 || pair->first > 256 || pair->second > 256) {
    throw EConvertError("'" + text +
                        "' is no tile size: write width x height in pixels (1 to 256), "
                        "for example 8x8");
  }
  return {pair->first, pair->second};
}

const std::vector<TBankLayout>& CommonBankLayouts() {
  static const std::vector<TBankLayout> layouts = {
      NoBanks, {16, 16, false}, {8, 4, false}, {4, 16, false}};
  return layouts;
}

const std::vector<TTileSize>& CommonTileSizes() {
  static const std::vector<TTileSize> sizes = {{8, 8}, {16, 16}, {8, 16}};
  return sizes;
}

std::string PartTilesNote(int width, int height, const TTileSize& tile) {
  // What is left over past the last whole tile: 20 x 16 pixels in 8x8 tiles leave 4 on the right
  // and 0 at the bottom, so only the last column is mentioned.
  const int right = width % tile.Width;
  const int bottom = height % tile.Height;
  if (right == 0 && bottom == 0) return "";
  std::string note = std::to_string(width) + " x " + std::to_string(height) +
                     " pixels are no whole number of " + TileSizeName(tile) + " tiles: ";
  if (right != 0) note += "the last column of tiles is " + std::to_string(right) + " wide";
  if (right != 0 && bottom != 0) note += " and ";
  if (bottom != 0) note += "the last row of tiles is " + std::to_string(bottom) + " high";
  return note + ", each still drawn from one bank";
}
