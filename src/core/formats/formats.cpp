#include "core/formats/formats.h"

#include <fcntl.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "core/formats/format_parts.h"
#include "core/io_error.h"
#include "core/palette_file.h"
#include "core/palette_ops.h"
#include "core/path_names.h"
#include "core/regular_file.h"

using namespace FormatParts;

const std::vector<TFormatInfo>& Formats() {
  static const std::vector<TFormatInfo> formats = {
      {TFormat::Own, "col", "palette file", {".col", ".pl"}, true, true},
      {TFormat::Gpl, "gpl", "GIMP palette", {".gpl"}, true, true},
      {TFormat::Jasc, "jasc", "JASC palette", {".pal"}, true, true},
      {TFormat::Riff, "riff", "RIFF palette", {".pal"}, true, true},
      {TFormat::Act, "act", "Adobe colour table", {".act"}, true, true},
      {TFormat::Hex, "hex", "hex colour list", {".hex"}, true, true},
      {TFormat::Image, "png", "indexed image", {".png", ".gif", ".bmp"}, true, true},
      {TFormat::Header, "h", "C header", {".h"}, false, true},
      {TFormat::Animator, "animator", "Animator palette", {".col"}, true, false},
      {TFormat::Raw, "raw", "Raw 16-bit entries", {".bin", ".pal", ".col", ".pl"}, true, true},
  };
  return formats;
}

const TFormatInfo& FormatInfo(TFormat format) {
  for (const TFormatInfo& info : Formats()) {
    if (info.Format == format) return info;
  }
  return Formats().front();
}

std::optional<TFormat> FormatNamed(const std::string& name) {
  if (name == "pl") return TFormat::Own;
  for (const TFormatInfo& info : Formats()) {
    if (name == info.Name && info.Format != TFormat::Raw) return info.Format;
  }
  return std::nullopt;
}

std::optional<TFormat> FormatForWriting(const std::string& path) {
  const std::string extension = ExtensionOf(path);
  if (extension == ".pal") return std::nullopt;  // JASC or RIFF: the user says which
  if (extension == ".gif" || extension == ".bmp") return std::nullopt;  // images are written as PNG
  for (const TFormatInfo& info : Formats()) {
    if (!info.Writable) continue;
    for (const std::string& known : info.Extensions) {
      if (known == extension) return info.Format;
    }
  }
  return std::nullopt;
}

namespace {

// "BM" alone is two bytes that any palette may start with (RGB565 72 168 16, low byte first):
// a BMP is taken for one only when its whole header agrees. The size field is the file's
// length, the info header has a size Windows defines, and the picture has sane dimensions.
bool IsWholeBmpHeader(std::span<const std::uint8_t> b) {
  if (!StartsWith(b, "BM") || b.size() < 26) return false;
  if (Le32(b, 2) != b.size()) return false;
  const std::uint32_t infoSize = Le32(b, 14);
  if (infoSize == 12) return (b[18] | b[19] << 8) != 0 && (b[20] | b[21] << 8) != 0;
  if (infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108 && infoSize != 124) {
    return false;
  }
  const auto width = static_cast<std::int32_t>(Le32(b, 18));
  const auto height = static_cast<std::int32_t>(Le32(b, 22));
  return width > 0 && height != 0 && height != INT32_MIN;
}

}  // namespace

TFormat DetectFormat(std::span<const std::uint8_t> bytes, const std::string& path) {
  const std::string name = ExtractName(path);
  if (StartsWith(bytes, "\x89PNG\r\n\x1a\n") || StartsWith(bytes, "GIF87a") ||
      StartsWith(bytes, "GIF89a") || IsWholeBmpHeader(bytes)) {
    return TFormat::Image;
  }
  if (StartsWith(bytes, "GIMP Palette") || StartsWith(bytes, "\xEF\xBB\xBFGIMP Palette")) {
    return TFormat::Gpl;
  }
  if (StartsWith(bytes, "JASC-PAL")) return TFormat::Jasc;
  if (StartsWith(bytes, "RIFF") && bytes.size() >= 12 && StartsWith(bytes.subspan(8), "PAL ")) {
    return TFormat::Riff;
  }
  if (IsAnimatorWithHeader(bytes)) return TFormat::Animator;

  const std::string extension = ExtensionOf(path);
  if (extension == ".col") return bytes.size() == 768 ? TFormat::Animator : TFormat::Own;
  if (extension == ".pl") return TFormat::Own;
  if (extension == ".act") return TFormat::Act;
  if (extension == ".hex") return TFormat::Hex;
  if (extension == ".gpl") Refuse(name, "no GIMP header", "the first line 'GIMP Palette'");
  if (extension == ".pal")
    Refuse(name, "neither JASC nor RIFF", "a JASC-PAL text or a RIFF palette");
  if (extension == ".png" || extension == ".gif" || extension == ".bmp") {
    Refuse(name, "not an image", "a PNG, GIF or BMP image");
  }
  if (extension == ".h") Refuse(name, "a C header", "a palette: C headers are written, not read");
  if (extension == ".bin") {
    Refuse(name, "raw 16-bit entries in an encoding the content cannot tell",
           "their encoding, named with --from or by the dialog's filter");
  }
  Refuse(name, "an unknown kind of file",
         "a palette (.col, .pl, .gpl, .pal, .act, .hex) or an image (.png, .gif, .bmp)");
}

namespace {

// The colours of bytes in a format other than the program's own.
std::vector<TColor> ReadColours(TFormat format, std::span<const std::uint8_t> bytes,
                                const std::string& name, const TImageCodec& images) {
  switch (format) {
    case TFormat::Gpl:
      return ReadGpl(bytes, name);
    case TFormat::Jasc:
      return ReadJasc(bytes, name);
    case TFormat::Riff:
      return ReadRiff(bytes, name);
    case TFormat::Act:
      return ReadAct(bytes, name);
    case TFormat::Hex:
      return ReadHex(bytes, name);
    case TFormat::Animator:
      return ReadAnimator(bytes, name);
    case TFormat::Image:
      if (!images.ReadColours) Refuse(name, "an image", "a palette: images cannot be read here");
      return images.ReadColours(bytes, name);
    default:
      Refuse(name, "a C header", "a palette: C headers are written, not read");
  }
}

}  // namespace

TImportedPalette ReadPaletteAs(TFormat format, std::span<const std::uint8_t> bytes,
                               const std::string& name, const TImageCodec& images,
                               const TEntryEncoding& encoding) {
  TImportedPalette imported;
  if (format == TFormat::Own || format == TFormat::Raw) {
    // Exactly as File/Open reads it, notes included; raw entries in their encoding.
    TRawBytes first{}, second{};
    const TReadOutcome outcome = ParsePalette(bytes, first, second);
    const TEntryEncoding& entries = format == TFormat::Raw ? encoding : OwnEncoding;
    for (int i = 0; i < PaletteSize; ++i) {
      imported.Palette[i] = BytesColor(first[i], second[i], entries);
    }
    imported.Colours = outcome.PairsStored;
    imported.Note = LengthNote(outcome);
    return imported;
  }
  std::vector<TColor> colours;
  try {
    colours = ReadColours(format, bytes, name, images);
  } catch (const std::bad_alloc&) {
    throw EFormatError(name + ": too large to read in the memory there is");
  }
  if (colours.empty()) Refuse(name, "no colour", "at least one colour");
  imported.Colours = static_cast<int>(colours.size());
  for (std::size_t i = 0; i < colours.size() && i < PaletteSize; ++i)
    imported.Palette[i] = colours[i];
  const std::string held = name + " holds " + std::to_string(colours.size()) + " colours";
  if (colours.size() < PaletteSize) {
    imported.Note = held + ", fewer than 256: the remaining entries are black.";
  } else if (colours.size() > PaletteSize) {
    imported.Note = held + ": only the first 256 were kept.";
  }
  return imported;
}

std::vector<std::uint8_t> WritePaletteAs(TFormat format, const TPalette& palette,
                                         const std::string& name, const TImageCodec& images,
                                         const TEntryEncoding& encoding) {
  switch (format) {
    case TFormat::Own:
    case TFormat::Raw: {
      const auto bytes = EncodePalette(palette, format == TFormat::Raw ? encoding : OwnEncoding);
      return {bytes.begin(), bytes.end()};
    }
    case TFormat::Riff:
      return WriteRiff(palette);
    case TFormat::Act:
      return WriteAct(palette);
    case TFormat::Image:
      if (!images.WritePng) throw EFormatError(name + ": images cannot be written here");
      return images.WritePng(palette);
    case TFormat::Animator:
      throw EFormatError(name + ": Animator palettes are read, not written");
    default:
      return WriteText(format, palette, name, encoding);
  }
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path, std::size_t limit) {
  TRegularFile file(path, O_RDONLY);
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[65536];
  while (const std::size_t got = file.ReadUpTo(buffer)) {
    bytes.insert(bytes.end(), buffer, buffer + got);
    if (bytes.size() > limit) {
      throw EFormatError(ExtractName(path) + ": too large for a palette; expected at most " +
                         std::to_string(limit / (1024 * 1024)) + " MiB");
    }
  }
  return bytes;
}

namespace {

std::vector<TFormatChoice> Choices(bool reading) {
  std::vector<TFormatChoice> choices;
  for (const TFormatInfo& info : Formats()) {
    if (info.Format == TFormat::Raw || info.Format == TFormat::Animator) continue;
    if (reading ? !info.Readable : !info.Writable) continue;
    choices.push_back({info.Format, OwnEncoding, info.Description,
                       reading ? info.Extensions : std::vector{info.Extensions.front()}});
  }
  for (const TEntryEncoding& encoding : Encodings()) {
    choices.push_back({TFormat::Raw, encoding, "Raw 16-bit " + EncodingTitle(encoding),
                       FormatInfo(TFormat::Raw).Extensions});
  }
  return choices;
}

std::string Patterns(const std::vector<std::string>& extensions) {
  std::string patterns;
  for (const std::string& extension : extensions) {
    patterns += (patterns.empty() ? "*" : ";*") + extension;
  }
  return patterns;
}

std::string Filter(const std::vector<TFormatChoice>& choices) {
  std::string filter;
  for (const TFormatChoice& choice : choices) {
    const std::string patterns = Patterns(choice.Extensions);
    filter += "|" + choice.Description + " (" + patterns + ")|" + patterns;
  }
  return filter;
}

}  // namespace

std::vector<TFormatChoice> ImportChoices() {
  return Choices(true);
}

std::vector<TFormatChoice> ExportChoices() {
  return Choices(false);
}

std::string ImportDialogFilter() {
  std::vector<std::string> all;
  for (const TFormatChoice& choice : ImportChoices()) {
    for (const std::string& extension : choice.Extensions) {
      if (std::find(all.begin(), all.end(), extension) == all.end()) all.push_back(extension);
    }
  }
  return "all palettes|" + Patterns(all) + Filter(ImportChoices());
}

std::optional<TEntryEncoding> ImportFilterEncoding(int filterIndex) {
  const std::vector<TFormatChoice> choices = ImportChoices();
  const int chosen = filterIndex - 2;
  if (chosen < 0 || chosen >= static_cast<int>(choices.size())) return std::nullopt;
  const TFormatChoice& choice = choices[static_cast<std::size_t>(chosen)];
  if (choice.Format != TFormat::Raw) return std::nullopt;
  return choice.Encoding;
}

std::string ExportDialogFilter() {
  return Filter(ExportChoices()).substr(1);
}

namespace {

// A JPEG's frame header (a start-of-frame marker, SOF0 to SOF15 but for DHT, JPG and DAC)
// gives its height and width; the segments before it are stepped over by their lengths.
std::optional<long long> JpegFramePixels(std::span<const std::uint8_t> b) {
  const auto be16 = [&](std::size_t at) { return static_cast<long long>(b[at] << 8 | b[at + 1]); };
  std::size_t at = 2;
  while (at + 4 <= b.size() && b[at] == 0xFF) {
    const std::uint8_t marker = b[at + 1];
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (at + 9 > b.size()) return std::nullopt;
      return be16(at + 5) * be16(at + 7);
    }
    at += 2 + static_cast<std::size_t>(be16(at + 2));
  }
  return std::nullopt;
}

}  // namespace

std::optional<long long> DeclaredImagePixels(std::span<const std::uint8_t> b) {
  const auto be32 = [&](std::size_t at) {
    return static_cast<long long>(
        static_cast<std::uint32_t>(b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]));
  };
  // Two 32-bit fields may multiply past any count: such a canvas is as large as can be.
  const auto product = [](long long width, long long height) {
    return width != 0 && height > std::numeric_limits<long long>::max() / width
               ? std::numeric_limits<long long>::max()
               : width * height;
  };
  if (StartsWith(b, "\x89PNG\r\n\x1a\n") && b.size() >= 24) return product(be32(16), be32(20));
  // A GIF's frames are drawn on its logical screen, which the decoder allocates whole.
  if ((StartsWith(b, "GIF87a") || StartsWith(b, "GIF89a")) && b.size() >= 10) {
    return static_cast<long long>(Le16(b, 6)) * Le16(b, 8);
  }
  if (StartsWith(b, "BM") && b.size() >= 26) {
    if (Le32(b, 14) == 12) return static_cast<long long>(Le16(b, 18)) * Le16(b, 20);
    // A negative height is a picture stored top down: its size is the absolute value.
    const long long width = std::llabs(static_cast<std::int32_t>(Le32(b, 18)));
    const long long height = std::llabs(static_cast<std::int32_t>(Le32(b, 22)));
    return width * height;
  }
  if (StartsWith(b, "\xFF\xD8")) return JpegFramePixels(b);
  return std::nullopt;
}
