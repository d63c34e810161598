#include "core/entry_encoding.h"

#include <vector>

namespace {

struct TFieldLayout {
  int RedShift;
  int GreenShift;
  int BlueShift;
};

// Fields are packed from bit 0 up: blue, green, red for Rgb; red, green, blue for Bgr.
TFieldLayout Layout(const TEntryEncoding& e) {
  if (e.Order == TFieldOrder::Rgb) return {e.GreenBits + e.BlueBits, e.BlueBits, 0};
  return {0, e.RedBits, e.RedBits + e.GreenBits};
}

unsigned Narrow(std::uint8_t channel, int bits) {
  return static_cast<unsigned>(channel) >> (8 - bits);
}

std::uint8_t Widen(unsigned field, int bits) {
  return static_cast<std::uint8_t>(field << (8 - bits));
}

unsigned Mask(int bits) {
  return (1u << bits) - 1;
}

}  // namespace

std::uint16_t EntryValue(TColor color, const TEntryEncoding& e) {
  const auto bits = static_cast<std::uint32_t>(color);
  const auto red = static_cast<std::uint8_t>(bits & 0xFF);
  const auto green = static_cast<std::uint8_t>((bits >> 8) & 0xFF);
  const auto blue = static_cast<std::uint8_t>((bits >> 16) & 0xFF);
  const TFieldLayout at = Layout(e);
  return static_cast<std::uint16_t>((Narrow(red, e.RedBits) << at.RedShift) |
                                    (Narrow(green, e.GreenBits) << at.GreenShift) |
                                    (Narrow(blue, e.BlueBits) << at.BlueShift));
}

TColor ValueColor(std::uint16_t value, const TEntryEncoding& e) {
  const TFieldLayout at = Layout(e);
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

TColor EncodedColor(TColor color, const TEntryEncoding& e) {
  return ValueColor(EntryValue(color, e), e);
}

std::span<const TEntryEncoding> Encodings() {
  static const std::vector<TEntryEncoding> all = [] {
    std::vector<TEntryEncoding> list;
    for (const TByteOrder bytes : {TByteOrder::LowFirst, TByteOrder::HighFirst}) {
      for (const auto [red, green, blue] :
           {std::array{5, 6, 5}, std::array{5, 5, 5}, std::array{4, 4, 4}}) {
        for (const TFieldOrder order : {TFieldOrder::Rgb, TFieldOrder::Bgr}) {
          list.push_back({order, red, green, blue, bytes});
        }
      }
    }
    return list;
  }();
  return all;
}

namespace {

std::string FieldsName(const TEntryEncoding& e) {
  return std::string(e.Order == TFieldOrder::Rgb ? "RGB" : "BGR") + std::to_string(e.RedBits) +
         std::to_string(e.GreenBits) + std::to_string(e.BlueBits);
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return text;
}

}  // namespace

std::string EncodingName(const TEntryEncoding& e) {
  return Lower(FieldsName(e)) + (e.Bytes == TByteOrder::LowFirst ? "le" : "be");
}

std::optional<TEntryEncoding> EncodingNamed(const std::string& name) {
  for (const TEntryEncoding& e : Encodings()) {
    if (EncodingName(e) == Lower(name)) return e;
  }
  return std::nullopt;
}

std::string EncodingTitle(const TEntryEncoding& e) {
  return FieldsName(e) +
         (e.Bytes == TByteOrder::LowFirst ? ", low byte first" : ", high byte first");
}
