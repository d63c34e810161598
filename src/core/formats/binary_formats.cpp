// The binary formats: RIFF palettes, Adobe colour tables, Animator's palettes.
#include "core/formats/format_parts.h"

namespace FormatParts {

namespace {

constexpr std::size_t AnimatorHeader = 8;
constexpr std::uint16_t AnimatorMagic = 0xB123;

}  // namespace

// Refuse throws, so each line can count on the checks above it; the 24-byte minimum covers every
// header field read below. A count above 256 is returned whole, and ReadPaletteAs does the
// cutting.
std::vector<TColor> ReadRiff(std::span<const std::uint8_t> b, const std::string& name) {
  const std::string expected = "a RIFF palette: RIFF, size, PAL , a data chunk of version 0x0300";
  if (b.size() < 24 || !StartsWith(b, "RIFF") || !StartsWith(b.subspan(8), "PAL ")) {
    Refuse(name, "no RIFF palette header", expected);
  }
  // The RIFF size leaves out its own tag and size field, eight bytes: a file of 1048 bytes must
  // say 1040.
  if (Le32(b, 4) != b.size() - 8) Refuse(name, "a RIFF size that is not the file's", expected);
  if (!StartsWith(b.subspan(12), "data")) Refuse(name, "no data chunk", expected);
  const std::uint32_t chunk = Le32(b, 16);
  const std::uint16_t count = Le16(b, 22);
  if (Le16(b, 20) != 0x0300) Refuse(name, "version is not 0x0300", expected);
  // The chunk holds a version and a count of two bytes each, then four bytes a colour: 256 colours
  // need 4 + 1024 = 1028.
  if (count == 0 || chunk != 4 + 4u * count) {
    Refuse(name, "a colour count that does not fit its chunk", expected);
  }
  // Keeps the loop's reads inside b, since the chunk's contents start at byte 20. Bytes after the
  // chunk are accepted if the RIFF size counts them.
  if (20 + static_cast<std::size_t>(chunk) > b.size())
    Refuse(name, "a truncated data chunk", expected);
  std::vector<TColor> colours;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = 24 + 4 * i;
    colours.push_back(Rgb(b[at], b[at + 1], b[at + 2]));
  }
  return colours;
}

std::vector<TColor> ReadAct(std::span<const std::uint8_t> b, const std::string& name) {
  const std::string expected = "768 bytes of R G B, or 772 with a colour count";
  if (b.size() != 768 && b.size() != 772) {
    Refuse(name, std::to_string(b.size()) + " bytes", expected);
  }
  std::size_t count = 256;
  // The four extra bytes are big-endian: the colour count, then the transparent index, which is
  // checked but not handed on.
  if (b.size() == 772) {
    count = Be16(b, 768);
    const std::uint16_t transparent = Be16(b, 770);
    if (count == 0 || count > 256)
      Refuse(name, "a colour count of " + std::to_string(count), "1 to 256");
    if (transparent != 0xFFFF && transparent >= count) {
      Refuse(name, "a transparent index past the colours", "an index below the count, or FFFF");
    }
  }
  std::vector<TColor> colours;
  for (std::size_t i = 0; i < count; ++i)
    colours.push_back(Rgb(b[3 * i], b[3 * i + 1], b[3 * i + 2]));
  return colours;
}

// The size is tested first so that Le16 has bytes to read. DetectFormat asks this of files
// whatever their extension, so size and magic must both agree.
bool IsAnimatorWithHeader(std::span<const std::uint8_t> b) {
  return b.size() == AnimatorHeader + 768 && Le16(b, 4) == AnimatorMagic;
}

std::vector<TColor> ReadAnimator(std::span<const std::uint8_t> b, const std::string& name) {
  std::vector<TColor> colours;
  // With the header, components are taken as full bytes; without it they are 6-bit and get widened
  // below.
  if (IsAnimatorWithHeader(b)) {
    if (Le32(b, 0) != b.size()) Refuse(name, "a size that is not the file's", "776 bytes");
    for (std::size_t i = 0; i < 256; ++i) {
      const std::size_t at = AnimatorHeader + 3 * i;
      colours.push_back(Rgb(b[at], b[at + 1], b[at + 2]));
    }
    return colours;
  }
  if (b.size() != 768) {
    Refuse(name, std::to_string(b.size()) + " bytes",
           "768 bytes of 6-bit R G B, or 776 with a header of magic B123");
  }
  for (std::size_t i = 0; i < 256; ++i) {
    int rgb[3];
    for (int c = 0; c < 3; ++c) {
      const std::uint8_t value = b[3 * i + c];
      // Past 63 the shift would leave the byte range: 64 << 2 is 256, which Rgb's cast would turn
      // into 0. The largest value allowed, 63, gives 252.
      if (value > 63) {
        Refuse(name,
               "a value of " + std::to_string(value) + " at byte " + std::to_string(3 * i + c),
               "6-bit values from 0 to 63");
      }
      rgb[c] = value << 2;  // widened by shifting, as the file's own green field is
    }
    colours.push_back(Rgb(rgb[0], rgb[1], rgb[2]));
  }
  return colours;
}

std::vector<std::uint8_t> WriteRiff(const TPalette& palette) {
  std::vector<std::uint8_t> out;
  Append(out, "RIFF");
  // Counts what follows this field: "PAL ", the data chunk's tag and size, version and count, then
  // 1024 bytes of colours, 1040 in all.
  AppendLe32(out, 4 + 8 + 4 + 4 * PaletteSize);
  Append(out, "PAL data");
  AppendLe32(out, 4 + 4 * PaletteSize);
  // The count is spelled out low byte first, so it must change together with PaletteSize.
  out.insert(out.end(), {0x00, 0x03, 0x00, 0x01});  // version 0x0300, 256 colours
  for (const TColor colour : palette) {
    const TRgbBytes rgb = SplitColor(colour);
    out.insert(out.end(), {rgb.Red, rgb.Green, rgb.Blue, 0});
  }
  return out;
}

// Writes no count or transparent index: ReadAct takes the bare 768 bytes as 256 colours.
std::vector<std::uint8_t> WriteAct(const TPalette& palette) {
  std::vector<std::uint8_t> out;
  for (const TColor colour : palette) {
    const TRgbBytes rgb = SplitColor(colour);
    out.insert(out.end(), {rgb.Red, rgb.Green, rgb.Blue});
  }
  return out;
}

}  // namespace FormatParts
