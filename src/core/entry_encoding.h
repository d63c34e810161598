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

struct TEntryEncoding {
  TFieldOrder Order = TFieldOrder::Rgb;
  int RedBits = 5;
  int GreenBits = 6;
  int BlueBits = 5;
  TByteOrder Bytes = TByteOrder::LowFirst;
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

// The twelve encodings a person can choose: RGB565, BGR565, RGB555, BGR555, RGB444, BGR444,
// each low byte first, then high byte first; the program's own first.
std::span<const TEntryEncoding> Encodings();
// "rgb565le", "bgr555be": the name on the command line.
std::string EncodingName(const TEntryEncoding& encoding);
std::optional<TEntryEncoding> EncodingNamed(const std::string& name);
// "RGB565, low byte first": the name in menus and file dialogs.
std::string EncodingTitle(const TEntryEncoding& encoding);
