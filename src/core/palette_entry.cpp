#include "core/palette_entry.h"

#include "core/entry_encoding.h"

TEntryFields DecodeEntry(std::uint16_t w) {
  // The second byte (low byte of w) holds red and the top three green bits; the first byte
  // (high byte of w) holds the low three green bits above blue.
  return TEntryFields{
      .Red = static_cast<std::uint8_t>((w >> 3) & 0x1F),
      .Green = static_cast<std::uint8_t>(((w & 7) << 3) | (w >> 13)),
      .Blue = static_cast<std::uint8_t>((w >> 8) & 0x1F),
  };
}

TColor FieldsToColor(TEntryFields fields) {
  return JoinColor(TRgbBytes{
      .Red = static_cast<std::uint8_t>(fields.Red << 3),
      .Green = static_cast<std::uint8_t>(fields.Green << 2),
      .Blue = static_cast<std::uint8_t>(fields.Blue << 3),
  });
}

TRgbBytes SplitColor(TColor color) {
  const auto bits = static_cast<std::uint32_t>(color);
  return TRgbBytes{
      .Red = static_cast<std::uint8_t>(bits & 0xFF),
      .Green = static_cast<std::uint8_t>((bits >> 8) & 0xFF),
      .Blue = static_cast<std::uint8_t>((bits >> 16) & 0xFF),
  };
}

TColor JoinColor(TRgbBytes rgb) {
  return (rgb.Blue << 16) | (rgb.Green << 8) | rgb.Red;
}

std::uint16_t EncodeEntry(TRgbBytes rgb) {
  return FileWord(JoinColor(rgb), OwnEncoding);
}

TColor FileColor(TColor color) {
  return EncodedColor(color, OwnEncoding);
}

TPalette FileColours(const TPalette& palette, const TEntryEncoding& encoding) {
  TPalette colours{};
  for (std::size_t i = 0; i < palette.size(); ++i) colours[i] = EncodedColor(palette[i], encoding);
  return colours;
}
