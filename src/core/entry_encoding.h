// How a display or a file stores one palette entry in 16 bits, as data: which field comes
// first, how many bits each channel keeps, and which byte of the word comes first.
//
// The program's own format is one value of it (RGB565, low byte first). A field becomes an
// 8-bit channel by shifting it up and a channel becomes a field by shifting it down, with no
// rounding, so a field value shows the same colour in every encoding. Bits above the three
// fields (the top bit of 5-5-5, the top four of 4-4-4) are ignored when read and written 0.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/color.h"

// Rgb puts red in the top field and blue in the bottom one; Bgr the other way round.
enum class TFieldOrder { Rgb, Bgr };
enum class TByteOrder { LowFirst, HighFirst };
// Packed: the three fields from bit 0 up, in Order. The machines' own words:
//   MegaDrive: 0000 BBB0 GGG0 RRR0 (the colour RAM of the Mega Drive / Genesis);
//   PcEngine: 0000 000G GGRR RBBB (the 9-bit colours of the PC Engine's VCE);
//   NeoGeo: D R0 G0 B0 R4..R1 G4..G1 B4..B1, where each channel is 6 bits, its five and
//   the dark bit D below them, inverted (D set: the lowest bit of all three is 0).
enum class TWordLayout { Packed, MegaDrive, PcEngine, NeoGeo };

struct TEntryEncoding {
  TFieldOrder Order = TFieldOrder::Rgb;
  // The levels of each channel, as bits: 6 for each of the Neo Geo's.
  int RedBits = 5;
  int GreenBits = 6;
  int BlueBits = 5;
  TByteOrder Bytes = TByteOrder::LowFirst;
  TWordLayout Layout = TWordLayout::Packed;
  friend bool operator==(const TEntryEncoding&, const TEntryEncoding&) = default;
};

// RGB565, low byte first: what .col and .pl files hold.
inline constexpr TEntryEncoding OwnEncoding{};

// The 16-bit value a display reads for a colour, and the colour it shows for one.
std::uint16_t EntryValue(TColor color, const TEntryEncoding& encoding);
TColor ValueColor(std::uint16_t value, const TEntryEncoding& encoding);
// The entry's two bytes in file order, and back.
std::array<std::uint8_t, 2> EntryBytes(TColor color, const TEntryEncoding& encoding);
TColor BytesColor(std::uint8_t first, std::uint8_t second, const TEntryEncoding& encoding);
// The two bytes as one number whose hexadecimal digits read in file order: first * 256 +
// second. For the program's own format this is the RGB565 value with its bytes exchanged.
std::uint16_t FileWord(TColor color, const TEntryEncoding& encoding);
// The colour a file of this encoding keeps of a colour.
TColor EncodedColor(TColor color, const TEntryEncoding& encoding);

// The encodings a person can choose: RGB565, BGR565, RGB555, BGR555, RGB444, BGR444, each
// low byte first, then high byte first, the program's own first; then the Mega Drive's, the
// PC Engine's and the Neo Geo's words.
std::span<const TEntryEncoding> Encodings();
// The bits of a word that hold a colour; the others are ignored when read and written 0.
std::uint16_t UsedBits(const TEntryEncoding& encoding);
// "rgb565le", "bgr555be", "md": the name on the command line.
std::string EncodingName(const TEntryEncoding& encoding);
std::optional<TEntryEncoding> EncodingNamed(const std::string& name);
// "RGB565, low byte first": the name in menus and file dialogs.
std::string EncodingTitle(const TEntryEncoding& encoding);
