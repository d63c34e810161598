/*
 * Turns colours into 16-bit palette words and back, for packed and console layouts. EntryValue and
 * ValueColor do the conversion; the byte functions sit on top of them and add only the order of
 * the two bytes. Packed and 3-bit console words share one shift-and-mask path, with shifts from
 * Layout or from the MachineWords table, while the Neo Geo's word has its own path because its
 * channels share a bit. Encodings builds the fixed list that lookup by name searches.
 */
#include "core/entry_encoding.h"

#include <cstdlib>
#include <vector>

namespace {

// How far each field's lowest bit stands above bit 0 of the word.
struct TFieldLayout {
  int RedShift;
  int GreenShift;
  int BlueShift;
};

// Fields are packed from bit 0 up: blue, green, red for Rgb; red, green, blue for Bgr.
TFieldLayout Layout(const TEntryEncoding& e) {
  // RGB565 gives shifts of 11, 5 and 0 for red, green and blue; BGR565 gives 0, 5 and 11.
  if (e.Order == TFieldOrder::Rgb) return {e.GreenBits + e.BlueBits, e.BlueBits, 0};
  return {0, e.RedBits, e.RedBits + e.GreenBits};
}

// Keeps the top bits: 255 in 5 bits is 255 >> 3 = 31. More than 8 bits would make the shift
// negative.
unsigned Narrow(std::uint8_t channel, int bits) {
  return static_cast<unsigned>(channel) >> (8 - bits);
}

// The low bits stay 0, so 31 in 5 bits comes back as 248, not 255. Narrowing 248 gives 31 again,
// so a field survives the round trip.
std::uint8_t Widen(unsigned field, int bits) {
  return static_cast<std::uint8_t>(field << (8 - bits));
}

unsigned Mask(int bits) {
  return (1u << bits) - 1;
}

}  // namespace

namespace {

// The Neo Geo's word for 6-bit channels whose lowest bits agree.
std::uint16_t NeoGeoWord(const std::array<unsigned, 3>& six) {
  // Only red's lowest bit is looked at, so the caller must pass three channels that agree in it.
  const unsigned dark = (six[0] & 1) == 0 ? 1 : 0;
  // The top four of a channel's upper five bits go to its nibble, the fifth to a single bit higher
  // up. White, 63 in each channel, gives 0x7FFF; black gives 0x8000, the dark bit alone.
  const auto part = [&](int channel, int highShift, int lowShift) {
    const unsigned five = six[static_cast<std::size_t>(channel)] >> 1;
    return ((five >> 1) << highShift) | ((five & 1) << lowShift);
  };
  return static_cast<std::uint16_t>(dark << 15 | part(0, 8, 14) | part(1, 4, 13) | part(2, 0, 12));
}

// The nearest colour the Neo Geo holds: each channel truncated to 6 bits as the other
// encodings truncate; where the lowest bits differ, the lowest bit all three share (the dark
// bit) is the one whose colour is nearer, the dark bit set only when that is nearer.
std::uint16_t NeoGeoValue(const std::array<unsigned, 3>& eight) {
  std::uint16_t best = 0;
  // Negative means no candidate yet. Lowest bit 1 is tried first and the second pass must be
  // strictly nearer, so a tie leaves the dark bit clear.
  long bestDistance = -1;
  for (const unsigned lowest : {1u, 0u}) {
    std::array<unsigned, 3> six{};
    long distance = 0;
    for (std::size_t c = 0; c < 3; ++c) {
      const unsigned truncated = eight[c] >> 2;
      unsigned chosen = truncated;
      if ((truncated & 1) != lowest) {
        // One step down or up to the right lowest bit, whichever is nearer.
        const unsigned down = truncated == 0 ? 1 : truncated - 1;
        // The ends of the range turn inwards, 63 to 62 and 0 to 1, so both candidates fit 6 bits
        // and have the wanted lowest bit.
        const unsigned up = truncated == 63 ? 62 : truncated + 1;
        const auto away = [&](unsigned v) {
          return std::abs(static_cast<long>(v << 2) - static_cast<long>(eight[c]));
        };
        // For 130 and lowest bit 1, truncated is 32: 31 shows 124, 6 away, and 33 shows 132, 2
        // away, so 33 is chosen.
        chosen = away(down) <= away(up) ? down : up;
      }
      six[c] = chosen;
      // Measured between the 8-bit colours. White is 3 * 9 = 27 away with lowest bit 1 (252) and 3
      // * 49 = 147 away with 0 (248), so 1 wins.
      const long d = static_cast<long>(chosen << 2) - static_cast<long>(eight[c]);
      distance += d * d;
    }
    if (bestDistance < 0 || distance < bestDistance) {
      bestDistance = distance;
      best = NeoGeoWord(six);
    }
  }
  return best;
}

TColor NeoGeoColor(std::uint16_t value) {
  const unsigned lowest = (value >> 15) == 0 ? 1 : 0;
  const auto six = [&](int highShift, int lowShift) {
    const unsigned five = ((value >> highShift) & 0xF) << 1 | ((value >> lowShift) & 1);
    return static_cast<TColor>((five << 1 | lowest) << 2);
  };
  return six(8, 14) | six(4, 13) << 8 | six(0, 12) << 16;
}

// The machines' own words: where each 3-bit field sits (the Neo Geo's are its own), the
// bits that hold a colour, and the names.
struct TMachineWord {
  TWordLayout Layout;
  TFieldLayout Fields;
  std::uint16_t Used;
  const char* Name;
  const char* Title;
};

// The Neo Geo's shifts are not read: EntryValue and ValueColor branch off before they ask for
// fields.
constexpr TMachineWord MachineWords[] = {
    {TWordLayout::MegaDrive, {1, 5, 9}, 0x0EEE, "md", "Mega Drive BGR333, high byte first"},
    {TWordLayout::PcEngine, {3, 6, 0}, 0x01FF, "pce", "PC Engine GRB333, low byte first"},
    {TWordLayout::NeoGeo,
     {0, 0, 0},
     0xFFFF,
     "neogeo",
     "Neo Geo RGB666 with dark bit, high byte first"},
};

// The machine's word of an encoding; nothing for the packed ones.
const TMachineWord* MachineWordOf(const TEntryEncoding& e) {
  for (const TMachineWord& word : MachineWords) {
    if (word.Layout == e.Layout) return &word;
  }
  return nullptr;
}

// A machine's own shifts win over Order, which then has no say in where the fields go.
TFieldLayout FieldsOf(const TEntryEncoding& e) {
  const TMachineWord* machine = MachineWordOf(e);
  return machine != nullptr ? machine->Fields : Layout(e);
}

}  // namespace

std::uint16_t UsedBits(const TEntryEncoding& e) {
  if (const TMachineWord* machine = MachineWordOf(e)) return machine->Used;
  // Counted in 32 bits, so 5-6-5 gives (1 << 16) - 1 = 0xFFFF without overflow; 5-5-5 gives
  // 0x7FFF.
  return static_cast<std::uint16_t>((1u << (e.RedBits + e.GreenBits + e.BlueBits)) - 1);
}

// Red is the lowest byte of a TColor. The colour 72 168 16 becomes 9 << 11 | 42 << 5 | 2 = 0x4D42
// in RGB565.
std::uint16_t EntryValue(TColor color, const TEntryEncoding& e) {
  const auto bits = static_cast<std::uint32_t>(color);
  const auto red = static_cast<std::uint8_t>(bits & 0xFF);
  const auto green = static_cast<std::uint8_t>((bits >> 8) & 0xFF);
  const auto blue = static_cast<std::uint8_t>((bits >> 16) & 0xFF);
  // This must come before the shifts: the shared dark bit means the three channels cannot be
  // narrowed one by one.
  if (e.Layout == TWordLayout::NeoGeo) return NeoGeoValue({red, green, blue});
  const TFieldLayout at = FieldsOf(e);
  return static_cast<std::uint16_t>((Narrow(red, e.RedBits) << at.RedShift) |
                                    (Narrow(green, e.GreenBits) << at.GreenShift) |
                                    (Narrow(blue, e.BlueBits) << at.BlueShift));
}

TColor ValueColor(std::uint16_t value, const TEntryEncoding& e) {
  if (e.Layout == TWordLayout::NeoGeo) return NeoGeoColor(value);
  const TFieldLayout at = FieldsOf(e);
  // The mask drops the neighbouring fields and unused top bits that the shift brings down.
  const std::uint8_t red = Widen((value >> at.RedShift) & Mask(e.RedBits), e.RedBits);
  const std::uint8_t green = Widen((value >> at.GreenShift) & Mask(e.GreenBits), e.GreenBits);
  const std::uint8_t blue = Widen((value >> at.BlueShift) & Mask(e.BlueBits), e.BlueBits);
  return (blue << 16) | (green << 8) | red;
}

std::array<std::uint8_t, 2> EntryBytes(TColor color, const TEntryEncoding& e) {
  const std::uint16_t value = EntryValue(color, e);
  const auto low = static_cast<std::uint8_t>(value & 0xFF);
  const auto high = static_cast<std::uint8_t>(value >> 8);
  if (e.Bytes == TByteOrder::LowFirst) return {low, high};
  return {high, low};
}

TColor BytesColor(std::uint8_t first, std::uint8_t second, const TEntryEncoding& e) {
  const unsigned value =
      e.Bytes == TByteOrder::LowFirst ? (second << 8) | first : (first << 8) | second;
  return ValueColor(static_cast<std::uint16_t>(value), e);
}

std::uint16_t FileWord(TColor color, const TEntryEncoding& e) {
  const std::array<std::uint8_t, 2> bytes = EntryBytes(color, e);
  return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}

// What is lost is lost once: white becomes 248 252 248 in RGB565, and encoding that again changes
// nothing.
TColor EncodedColor(TColor color, const TEntryEncoding& e) {
  return ValueColor(EntryValue(color, e), e);
}

std::span<const TEntryEncoding> Encodings() {
  // Built on the first call and kept for the program's life, so the span returned stays valid.
  static const std::vector<TEntryEncoding> all = [] {
    std::vector<TEntryEncoding> list;
    // Byte order is the outer loop: six low-first encodings, then six high-first, then three
    // machine words, 15 in all. The dialog filters list them in this order.
    for (const TByteOrder bytes : {TByteOrder::LowFirst, TByteOrder::HighFirst}) {
      for (const auto [red, green, blue] :
           {std::array{5, 6, 5}, std::array{5, 5, 5}, std::array{4, 4, 4}}) {
        for (const TFieldOrder order : {TFieldOrder::Rgb, TFieldOrder::Bgr}) {
          list.push_back({order, red, green, blue, bytes});
        }
      }
    }
    list.push_back({TFieldOrder::Bgr, 3, 3, 3, TByteOrder::HighFirst, TWordLayout::MegaDrive});
    list.push_back({TFieldOrder::Rgb, 3, 3, 3, TByteOrder::LowFirst, TWordLayout::PcEngine});
    list.push_back({TFieldOrder::Rgb, 6, 6, 6, TByteOrder::HighFirst, TWordLayout::NeoGeo});
    return list;
  }();
  return all;
}

namespace {

std::string FieldsName(const TEntryEncoding& e) {
  return std::string(e.Order == TFieldOrder::Rgb ? "RGB" : "BGR") + std::to_string(e.RedBits) +
         std::to_string(e.GreenBits) + std::to_string(e.BlueBits);
}

// Changes A to Z only, whatever the locale.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return text;
}

}  // namespace

std::string EncodingName(const TEntryEncoding& e) {
  if (const TMachineWord* machine = MachineWordOf(e)) return machine->Name;
  return Lower(FieldsName(e)) + (e.Bytes == TByteOrder::LowFirst ? "le" : "be");
}

std::optional<TEntryEncoding> EncodingNamed(const std::string& name) {
  for (const TEntryEncoding& e : Encodings()) {
    // Both sides are in lower case, so "RGB565LE" finds rgb565le.
    if (EncodingName(e) == Lower(name)) return e;
  }
  return std::nullopt;
}

std::string EncodingTitle(const TEntryEncoding& e) {
  if (const TMachineWord* machine = MachineWordOf(e)) return machine->Title;
  return FieldsName(e) +
         (e.Bytes == TByteOrder::LowFirst ? ", low byte first" : ", high byte first");
}
