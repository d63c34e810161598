/*
 * Turns the bytes of a palette or image file into a 256-entry palette and back, and describes the
 * formats to the command line and the dialogs. One table drives the name, extension and dialog
 * functions, so its order decides which format wins a shared extension and where a dialog choice
 * stands. For reading, DetectFormat gives the format that ReadPaletteAs takes; that function calls
 * the format's reader, then fits the colours into the palette and words the note. For writing,
 * FormatForWriting or a dialog choice gives the format for WritePaletteAs. Failures leave as
 * exceptions whose message names the file.
 */
#include "core/formats/formats.h"

#include <fcntl.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <unordered_set>

#include "core/formats/format_parts.h"
#include "core/images/gif_reader.h"
#include "core/images/picture_file.h"
#include "core/io_error.h"
#include "core/palette_file.h"
#include "core/palette_ops.h"
#include "core/path_names.h"

using namespace FormatParts;

const std::vector<TFormatInfo>& Formats() {
  // Order matters here: FormatForWriting takes the first writable match, so ".col" means Own
  // although Raw lists it too, and the dialogs show their choices in this order. Own must stay
  // first, as FormatInfo falls back to the front entry.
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
  // Reached only by a value the table lacks; every enumerator of TFormat has a row today, and a
  // new one needs its own or it will pass for Own.
  return Formats().front();
}

std::optional<TFormat> FormatNamed(const std::string& name) {
  if (name == "pl") return TFormat::Own;
  for (const TFormatInfo& info : Formats()) {
    // "raw" is not accepted as a name, because it would leave the encoding of the entries unsaid.
    if (name == info.Name && info.Format != TFormat::Raw) return info.Format;
  }
  return std::nullopt;
}

std::optional<TFormat> FormatForWriting(const std::string& path) {
  const std::string extension = ExtensionOf(path);
  if (extension == ".pal") return std::nullopt;  // JASC or RIFF: the user says which
  if (extension == ".gif" || extension == ".bmp") return std::nullopt;  // images are written as PNG
  for (const TFormatInfo& info : Formats()) {
    // Passes over Animator, which shares ".col" with Own but has no writer.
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
  // 26 bytes reach to the end of the height field (offsets 22 to 25), so the reads below stay
  // inside the span. The size test must come before them.
  if (!StartsWith(b, "BM") || b.size() < 26) return false;
  if (Le32(b, 2) != b.size()) return false;
  const std::uint32_t infoSize = Le32(b, 14);
  // The 12-byte header keeps width and height as unsigned 16-bit fields at 18 and 20; the larger
  // ones tested below use signed 32-bit fields at 18 and 22.
  if (infoSize == 12) return (b[18] | b[19] << 8) != 0 && (b[20] | b[21] << 8) != 0;
  if (infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108 && infoSize != 124) {
    return false;
  }
  const auto width = static_cast<std::int32_t>(Le32(b, 18));
  const auto height = static_cast<std::int32_t>(Le32(b, 22));
  // A negative height is valid, as it marks rows stored top to bottom. INT32_MIN is refused
  // because it has no positive counterpart in 32 bits.
  return width > 0 && height != 0 && height != INT32_MIN;
}

}  // namespace

TFormat DetectFormat(std::span<const std::uint8_t> bytes, const std::string& path) {
  const std::string name = ExtractName(path);
  if (StartsWith(bytes, "\x89PNG\r\n\x1a\n") || IsGif(bytes) || IsWholeBmpHeader(bytes)) {
    return TFormat::Image;
  }
  if (StartsWith(bytes, "GIMP Palette") || StartsWith(bytes, "\xEF\xBB\xBFGIMP Palette")) {
    return TFormat::Gpl;
  }
  if (StartsWith(bytes, "JASC-PAL")) return TFormat::Jasc;
  // The length test guards subspan(8), which is undefined on a shorter span. A RIFF file of
  // another kind, such as a sound, falls through to the extension tests.
  if (StartsWith(bytes, "RIFF") && bytes.size() >= 12 && StartsWith(bytes.subspan(8), "PAL ")) {
    return TFormat::Riff;
  }
  // Has to run before the extension tests: an Animator file is also named ".col" and would
  // otherwise be taken for Own unless it were exactly 768 bytes long.
  if (IsAnimatorWithHeader(bytes)) return TFormat::Animator;

  const std::string extension = ExtensionOf(path);
  // Without a header only the length can tell the two apart: 768 bytes is 256 colours of 3 bytes,
  // where 256 two-byte entries take 512.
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
  // Refuse never returns, so the function needs no return value after this last case.
  Refuse(name, "an unknown kind of file",
         "a palette (.col, .pl, .gpl, .pal, .act, .hex) or an image (.png, .gif, .bmp)");
}

namespace {

// An image's colour table, repeated colours and all, or the distinct colours of an image
// without one, row by row.
std::vector<TColor> ImageColours(std::span<const std::uint8_t> bytes, const std::string& name,
                                 const TImageCodec& images) {
  const TPicture picture = DecodePicture(bytes, name, images, TPictureUse::Colours);
  if (!picture.ColourTable.empty()) return picture.ColourTable;
  std::vector<TColor> colours;
  std::unordered_set<TColor> seen;
  for (const TColor colour : picture.Pixels) {
    if (!seen.insert(colour).second) continue;
    // Tested after the insertion, so 256 distinct colours pass and the 257th throws at once,
    // without scanning the remaining pixels.
    if (seen.size() > PaletteSize) {
      throw ETooManyColours(name + ": more than 256 colours; expected an image of at most 256");
    }
    colours.push_back(colour);
  }
  return colours;
}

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
      // An empty std::function throws std::bad_function_call when called; testing it first gives
      // the user a message that names the file instead.
      if (!images.Decode) Refuse(name, "an image", "a palette: images cannot be read here");
      return ImageColours(bytes, name, images);
    // Of the known formats only Header arrives here, since ReadPaletteAs handles Own and Raw
    // before calling this function.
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
    // The caller's encoding counts for Raw alone; for Own it is ignored.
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
    // Rethrown as EFormatError so that a file too big for memory is reported like any other
    // unreadable one.
    throw EFormatError(name + ": too large to read in the memory there is");
  }
  // Needed for readers that can return nothing: ReadGpl, for one, accepts a header with no colour
  // lines after it.
  if (colours.empty()) Refuse(name, "no colour", "at least one colour");
  // Counts what the file holds, not what is kept: a JASC file of 300 colours gives 300 here, while
  // the palette takes entries 0 to 255 and the note says so.
  imported.Colours = static_cast<int>(colours.size());
  // Stops at whichever ends first. Entries past a short list keep the zero that TImportedPalette
  // gives them, which is the black the note speaks of.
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
    case TFormat::Image: {
      if (!images.WriteIndexedPng) throw EFormatError(name + ": images cannot be written here");
      // 16 x 16 pixels, pixel i of index i.
      std::vector<std::uint8_t> indices(PaletteSize);
      // Counts 0 to 255, which just fits a byte. The pixel in column x of row y gets index 16 * y
      // + x, so column 3 of row 2 shows entry 35.
      std::iota(indices.begin(), indices.end(), 0);
      return images.WriteIndexedPng(16, 16, indices, palette);
    }
    case TFormat::Animator:
      throw EFormatError(name + ": Animator palettes are read, not written");
    // Gpl, Jasc, Hex and Header go here. WriteText in turn writes a C header for whatever it does
    // not recognise, so a new format without a case in either switch would come out as one.
    default:
      return WriteText(format, palette, name, encoding);
  }
}

namespace {

std::vector<TFormatChoice> Choices(bool reading) {
  std::vector<TFormatChoice> choices;
  for (const TFormatInfo& info : Formats()) {
    // Raw is added below once for each encoding. Animator gets no choice of its own, as
    // DetectFormat recognises it among the ".col" files.
    if (info.Format == TFormat::Raw || info.Format == TFormat::Animator) continue;
    if (reading ? !info.Readable : !info.Writable) continue;
    // OwnEncoding only fills the field for these formats. Import offers all of a format's
    // extensions, Export just the first, the one that is written.
    choices.push_back({info.Format, OwnEncoding, info.Description,
                       reading ? info.Extensions : std::vector{info.Extensions.front()}});
  }
  for (const TEntryEncoding& encoding : Encodings()) {
    choices.push_back({TFormat::Raw, encoding, "Raw 16-bit " + EncodingTitle(encoding),
                       FormatInfo(TFormat::Raw).Extensions});
  }
  return choices;
}

// Joins extensions into one dialog pattern: ".col" and ".pl" become "*.col;*.pl".
std::string Patterns(const std::vector<std::string>& extensions) {
  std::string patterns;
  for (const std::string& extension : extensions) {
    patterns += (patterns.empty() ? "*" : ";*") + extension;
  }
  return patterns;
}

// Each choice adds a part with a leading bar, such as "|GIMP palette (*.gpl)|*.gpl". Import relies
// on that bar to join the parts to its first filter, and Export cuts it off.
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
      // Keeps the first occurrence only, since ".pal" comes from JASC, RIFF and each raw choice.
      if (std::find(all.begin(), all.end(), extension) == all.end()) all.push_back(extension);
    }
  }
  return "all palettes|" + Patterns(all) + Filter(ImportChoices());
}

std::optional<TEntryEncoding> ImportFilterEncoding(int filterIndex) {
  const std::vector<TFormatChoice> choices = ImportChoices();
  // Dialog filters count from 1 and the first is "all palettes", so choice 0 is filter 2. Seven
  // formats precede the raw entries, which makes filter 9 choice 7, the first encoding; filter 1
  // gives -1 and so no encoding.
  const int chosen = filterIndex - 2;
  if (chosen < 0 || chosen >= static_cast<int>(choices.size())) return std::nullopt;
  const TFormatChoice& choice = choices[static_cast<std::size_t>(chosen)];
  // The other choices carry OwnEncoding as a filler, which must not be returned as if the user had
  // named it.
  if (choice.Format != TFormat::Raw) return std::nullopt;
  return choice.Encoding;
}

std::string ExportDialogFilter() {
  // Drops the leading bar, which would otherwise read as an empty description and shift every
  // later part by one.
  return Filter(ExportChoices()).substr(1);
}
