// The 16-bit palette entry and its conversions to and from screen colours.
//
// A palette file stores each colour as RGB565, low byte first. The program handles an entry
// as its "file word": first byte * 256 + second byte, i.e. the RGB565 value with its bytes
// exchanged, so that its hexadecimal digits read in file order.
#pragma once

#include <array>
#include <cstdint>

#include "core/color.h"

inline constexpr int PaletteSize = 256;
using TPalette = std::array<TColor, PaletteSize>;

struct TRgbBytes {
  std::uint8_t Red = 0;
  std::uint8_t Green = 0;
  std::uint8_t Blue = 0;
  friend bool operator==(const TRgbBytes&, const TRgbBytes&) = default;
};

// The three fields of an entry: red 0..31, green 0..63, blue 0..31.
struct TEntryFields {
  std::uint8_t Red = 0;
  std::uint8_t Green = 0;
  std::uint8_t Blue = 0;
  friend bool operator==(const TEntryFields&, const TEntryFields&) = default;
};

TEntryFields DecodeEntry(std::uint16_t fileWord);
// Widens by shifting alone, so a full red field becomes 248, not 255.
TColor FieldsToColor(TEntryFields fields);
TRgbBytes SplitColor(TColor color);
TColor JoinColor(TRgbBytes rgb);
// Narrows by dropping the low bits of each channel; there is no rounding.
std::uint16_t EncodeEntry(TRgbBytes rgb);

// The colour a save keeps of a colour: each channel narrowed to its field and widened back.
TColor FileColor(TColor color);

struct TEntryEncoding;
// Each colour of a palette as a file of the encoding holds it.
TPalette FileColours(const TPalette& palette, const TEntryEncoding& encoding);
