// Levels: how a field of an entry becomes an 8-bit channel on the screen. The program keeps
// colours as the fields shifted up (5 bits: 31 -> 248), and a file's words follow from them
// alone, so a palette is saved byte for byte the same whatever levels it is shown in. The
// levels are how it is seen and how colours from outside (a colour chosen, an 8-bit palette
// file) come in:
//   Shifted: the program's rule, the default: nothing is converted.
//   Full range: scaled to reach 255 (31 -> 255), as most emulators and GIMP show it.
//   Measured: the levels measured on the Mega Drive (0, 52, 87, 116, 144, 172, 206, 255) for
//     its 3-bit channels; full range where no measure is published.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/color.h"
#include "core/entry_encoding.h"
#include "core/palette_entry.h"

enum class TLevels { Shifted, Full, Measured };

inline constexpr TLevels AllLevels[] = {TLevels::Shifted, TLevels::Full, TLevels::Measured};

// "shifted", "full", "measured": the names on the command line, and back.
std::string LevelsName(TLevels levels);
std::optional<TLevels> LevelsNamed(const std::string& name);
// "Shifted", "Full range", "Measured": the names in the View menu.
std::string LevelsTitle(TLevels levels);

// The 8-bit value of field value field of a channel of bits bits.
int LevelOf(int field, int bits, TLevels levels, const TEntryEncoding& encoding);
// The colour shown for a colour as the program keeps it. A colour between two fields'
// colours (not yet rounded into the encoding) is shown between their levels.
TColor LevelledColor(TColor kept, const TEntryEncoding& encoding, TLevels levels);
// The colour the program keeps for a colour from outside: each channel the field of the
// nearest level, shifted up. Shifted levels keep the colour as it is.
TColor UnlevelledColor(TColor shown, const TEntryEncoding& encoding, TLevels levels);
// The colours a palette shows where its entries are words of encoding seen at levels: each
// colour as the words hold it, then at those levels. The one way from a palette to what a
// display shows, for the swatches' pictures, 8-bit exports and the command line alike.
TPalette ShownColours(const TPalette& kept, const TEntryEncoding& encoding, TLevels levels);

// Snap to file colours: the colour of the field whose level is nearest the colour seen (at
// the program's levels, the field the colour's bits fall in).
TColor SnappedColor(TColor kept, const TEntryEncoding& encoding, TLevels levels);

// The codes of an encoding as a display shows them at levels: what a palette fitted to a
// picture chooses among, each code judged by the colour shown for it, and the code kept for
// each colour shown. Built from LevelOf, so it agrees with LevelledColor and UnlevelledColor;
// at shifted levels a code shows the colour kept. An encoding alone is its codes at the
// program's levels.
class TShownCodes {
 public:
  TShownCodes(const TEntryEncoding& encoding,  // NOLINT: an encoding converts to its codes
              TLevels levels = TLevels::Shifted);
  const TEntryEncoding& Encoding() const { return Words; }
  TLevels Levels() const { return At; }
  // The highest field of a channel (0 red, 1 green, 2 blue), and a field's level.
  int Top(int channel) const { return (1 << Widths[static_cast<std::size_t>(channel)]) - 1; }
  int Level(int channel, int field) const {
    return LevelAt[static_cast<std::size_t>(channel)][static_cast<std::size_t>(field)];
  }
  // The field of the highest level at or below an 8-bit value: at shifted levels, the field
  // the value's bits fall in.
  int FieldBelow(int channel, int value) const {
    return Below[static_cast<std::size_t>(channel)][static_cast<std::size_t>(value)];
  }
  // The colour shown for fields, and whether the encoding has a code of them (the Neo Geo's
  // channels share their lowest bit, so not every three fields are one).
  TColor ColourOf(const std::array<int, 3>& fields) const;
  bool Holds(const std::array<int, 3>& fields) const;
  // The colour shown for a colour kept, as its words hold it.
  TColor Shown(TColor kept) const;
  // The code kept for a colour shown: each channel the field of its nearest level, as the
  // encoding holds them. The one way back from a fitted colour to the word written.
  TColor Kept(TColor shown) const;
  // Whether a colour is exactly the one a code shows.
  bool Shows(TColor colour) const;
  // The colour kept for fields, before the encoding rounds it into a code.
  TColor KeptOf(const std::array<int, 3>& fields) const;

 private:
  TEntryEncoding Words;
  TLevels At;
  std::array<int, 3> Widths;
  std::array<std::array<std::uint8_t, 64>, 3> LevelAt{};
  std::array<std::array<std::uint8_t, 256>, 3> Below{};
  std::array<std::array<std::uint8_t, 256>, 3> NearestField{};
};
