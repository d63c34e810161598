/*
 * Turns entry fields into the 8-bit levels a display shows, and shown colours back into the fields
 * the program keeps. LevelOf holds the rule for one field, and the tables, the nearest-level
 * search and TShownCodes are all worked out from it, so a change there reaches both directions.
 * LevelledColor and UnlevelledColor pass colours through untouched at shifted levels.
 * LevelledColor otherwise reads tables cached for each thread, while TShownCodes fills its own
 * once, in its constructor.
 */
#include "core/levels.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {

// The Mega Drive's video output, measured, for each 3-bit value.
constexpr std::array<int, 8> MegaDriveMeasured = {0, 52, 87, 116, 144, 172, 206, 255};

// Widths are in the order red, green, blue, the order of the bytes in a TColor, so one index
// serves both.
std::array<int, 3> Bits(const TEntryEncoding& encoding) {
  return {encoding.RedBits, encoding.GreenBits, encoding.BlueBits};
}

int Channel(TColor c, int k) {
  return static_cast<int>((c >> (8 * k)) & 0xFF);
}

}  // namespace

namespace {

// In the order of TLevels: the name on the command line and the title in the menu.
struct TLevelsNames {
  const char* Name;
  const char* Title;
};
// LevelsName and LevelsTitle index this by the enum's value, so a rule added to TLevels needs its
// row at the same position.
constexpr TLevelsNames LevelsNames[] = {
    {"shifted", "Shifted"}, {"full", "Full range"}, {"measured", "Measured"}};

}  // namespace

std::string LevelsName(TLevels levels) {
  return LevelsNames[static_cast<std::size_t>(levels)].Name;
}

// The match is exact, case included: "Full" gives nothing.
std::optional<TLevels> LevelsNamed(const std::string& name) {
  for (const TLevels levels : AllLevels) {
    if (LevelsName(levels) == name) return levels;
  }
  return std::nullopt;
}

std::string LevelsTitle(TLevels levels) {
  return LevelsNames[static_cast<std::size_t>(levels)].Title;
}

// The field must lie in 0 to top and bits in 1 to 8; neither is checked here.
int LevelOf(int field, int bits, TLevels levels, const TEntryEncoding& encoding) {
  const int top = (1 << bits) - 1;
  // Measured levels exist for three-bit Mega Drive channels alone; other encodings fall through to
  // full range.
  if (levels == TLevels::Measured && encoding.Layout == TWordLayout::MegaDrive && bits == 3) {
    return MegaDriveMeasured[static_cast<std::size_t>(field)];
  }
  if (levels == TLevels::Shifted) return field << (8 - bits);
  // Adding half of top rounds to the nearest level: field 16 of 5 bits gives (4080 + 15) / 31 =
  // 132.
  return (field * 255 + top / 2) / top;
}

namespace {

// Each channel's 256 values as shown, for one encoding's widths and one rule.
using TChannelTables = std::array<std::array<std::uint8_t, 256>, 3>;

// Splits each 8-bit value into its field and the bits below it, which place it between that
// field's level and the next.
TChannelTables LevelTables(const TEntryEncoding& encoding, TLevels levels) {
  TChannelTables tables{};
  const std::array<int, 3> bits = Bits(encoding);
  for (std::size_t k = 0; k < 3; ++k) {
    const int shift = 8 - bits[k];
    const int top = (1 << bits[k]) - 1;
    for (int v = 0; v < 256; ++v) {
      const int field = v >> shift;
      const int rest = v & ((1 << shift) - 1);
      const int low = LevelOf(field, bits[k], levels, encoding);
      // The top field has no next level, so it rises towards 255 instead.
      const int high = field < top ? LevelOf(field + 1, bits[k], levels, encoding) : 255;
      // With 5 bits at full range, 132 is field 16 with rest 4; levels 132 and 140 give 132 + (4 *
      // 8 >> 3) = 136.
      tables[k][static_cast<std::size_t>(v)] =
          static_cast<std::uint8_t>(std::min(255, low + (rest * (high - low) >> shift)));
    }
  }
  return tables;
}

}  // namespace

TColor LevelledColor(TColor kept, const TEntryEncoding& encoding, TLevels levels) {
  if (levels == TLevels::Shifted) return kept;
  // Every swatch asks at each redraw, always of the same encoding and rule: the tables of the
  // last ones asked are kept, one set a thread.
  thread_local std::optional<std::pair<TEntryEncoding, TLevels>> tablesFor;
  thread_local TChannelTables tables{};
  // Both encoding and rule must match, or colours would be shown by another encoding's tables;
  // callers that alternate between two rebuild them each time.
  if (!tablesFor || tablesFor->first != encoding || tablesFor->second != levels) {
    tables = LevelTables(encoding, levels);
    tablesFor = std::pair{encoding, levels};
  }
  return static_cast<TColor>(tables[0][kept & 0xFF]) |
         static_cast<TColor>(tables[1][(kept >> 8) & 0xFF]) << 8 |
         static_cast<TColor>(tables[2][(kept >> 16) & 0xFF]) << 16;
}

// Tries every field of each channel, so it suits single colours; TShownCodes::Kept answers from a
// table.
TColor UnlevelledColor(TColor shown, const TEntryEncoding& encoding, TLevels levels) {
  if (levels == TLevels::Shifted) return shown;
  TColor kept = 0;
  const std::array<int, 3> bits = Bits(encoding);
  for (int k = 0; k < 3; ++k) {
    const int b = bits[static_cast<std::size_t>(k)];
    const int v = Channel(shown, k);
    int best = 0;
    for (int field = 1; field < (1 << b); ++field) {
      // Strictly nearer, so a tie keeps the lower field: 26 between measured levels 0 and 52 gives
      // field 0.
      if (std::abs(LevelOf(field, b, levels, encoding) - v) <
          std::abs(LevelOf(best, b, levels, encoding) - v)) {
        best = field;
      }
    }
    kept |= static_cast<TColor>(best << (8 - b)) << (8 * k);
  }
  // The channels were chosen separately, and an encoding may not hold every combination of fields.
  return EncodedColor(kept, encoding);
}

// Rounding into the words comes first; otherwise LevelledColor would show levels between two
// fields, which no word holds.
TPalette ShownColours(const TPalette& kept, const TEntryEncoding& encoding, TLevels levels) {
  TPalette colours = FileColours(kept, encoding);
  for (TColor& c : colours) c = LevelledColor(c, encoding, levels);
  return colours;
}

// With 5 bits at full range, 133 is shown as 137, nearer field 17's 140 than field 16's 132, so it
// becomes 136.
TColor SnappedColor(TColor kept, const TEntryEncoding& encoding, TLevels levels) {
  return levels == TLevels::Shifted
             ? EncodedColor(kept, encoding)
             : UnlevelledColor(LevelledColor(kept, encoding, levels), encoding, levels);
}

// A channel may have at most six bits, since LevelAt has room for 64 fields.
TShownCodes::TShownCodes(const TEntryEncoding& encoding, TLevels levels)
    : Words(encoding), At(levels), Widths(Bits(encoding)) {
  for (std::size_t k = 0; k < 3; ++k) {
    const int top = (1 << Widths[k]) - 1;
    for (int field = 0; field <= top; ++field) {
      LevelAt[k][static_cast<std::size_t>(field)] =
          static_cast<std::uint8_t>(LevelOf(field, Widths[k], levels, encoding));
    }
    // The levels rise with the field: each value's field below, and its nearest (the lower
    // of two as near, as UnlevelledColor takes it; at shifted levels, the one below, as the
    // program narrows a colour).
    int below = 0;
    for (int v = 0; v < 256; ++v) {
      while (below < top && LevelAt[k][static_cast<std::size_t>(below + 1)] <= v) ++below;
      Below[k][static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(below);
      // On the measured levels 70 lies 18 above 52 and 17 below 87, so it takes the upper field;
      // 69 keeps the lower.
      const bool upper = levels != TLevels::Shifted && below < top &&
                         LevelAt[k][static_cast<std::size_t>(below + 1)] - v <
                             v - LevelAt[k][static_cast<std::size_t>(below)];
      NearestField[k][static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(below + upper);
    }
  }
}

TColor TShownCodes::KeptOf(const std::array<int, 3>& fields) const {
  TColor kept = 0;
  for (std::size_t k = 0; k < 3; ++k) kept |= (fields[k] << (8 - Widths[k])) << (8 * k);
  return kept;
}

TColor TShownCodes::ColourOf(const std::array<int, 3>& fields) const {
  TColor colour = 0;
  for (int k = 0; k < 3; ++k) colour |= Level(k, fields[static_cast<std::size_t>(k)]) << (8 * k);
  return colour;
}

// A combination is a code exactly when rounding it into the encoding changes nothing.
bool TShownCodes::Holds(const std::array<int, 3>& fields) const {
  const TColor kept = KeptOf(fields);
  return EncodedColor(kept, Words) == kept;
}

// Rounds before taking the fields out, so that the levels looked up belong to a real code.
TColor TShownCodes::Shown(TColor kept) const {
  const TColor held = EncodedColor(kept, Words);
  std::array<int, 3> fields{};
  for (int k = 0; k < 3; ++k) {
    fields[static_cast<std::size_t>(k)] =
        Channel(held, k) >> (8 - Widths[static_cast<std::size_t>(k)]);
  }
  return ColourOf(fields);
}

// Unlike UnlevelledColor, this narrows the colour to a code at shifted levels too.
TColor TShownCodes::Kept(TColor shown) const {
  std::array<int, 3> fields{};
  for (std::size_t k = 0; k < 3; ++k) {
    fields[k] = NearestField[k][static_cast<std::size_t>(Channel(shown, static_cast<int>(k)))];
  }
  return EncodedColor(KeptOf(fields), Words);
}

// Levels rise with the field, so only the field at or below each value can match it exactly, and
// one candidate is enough.
bool TShownCodes::Shows(TColor colour) const {
  std::array<int, 3> fields{};
  for (int k = 0; k < 3; ++k)
    fields[static_cast<std::size_t>(k)] = FieldBelow(k, Channel(colour, k));
  return ColourOf(fields) == colour && Holds(fields);
}
