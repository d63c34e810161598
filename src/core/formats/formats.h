// The palette formats other programs use, in and out: GIMP, JASC-PAL, RIFF, Adobe ACT, hex
// lists, indexed images, C headers and Animator's .col, beside this program's own.
//
// Every reader is strict: content that is not what its format promises is refused with a
// message naming the file (and, for text, the line) and what was expected. Readers give the
// colours the file holds, at 8 bits a channel; the palette takes the first 256.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/entry_encoding.h"
#include "core/image.h"
#include "core/io_error.h"
#include "core/palette_entry.h"

// Raw is 256 entries of two bytes in any entry encoding (the program's own is one): content
// cannot tell the encodings apart, so the user names it.
enum class TFormat { Own, Gpl, Jasc, Riff, Act, Hex, Image, Header, Animator, Raw };

struct TFormatInfo {
  TFormat Format;
  const char* Name;                     // on the command line: "gpl"
  const char* Description;              // in a file dialog: "GIMP palette"
  std::vector<std::string> Extensions;  // the first is written
  bool Readable;
  bool Writable;
};

// The formats that store each entry's 16-bit word (the program's own, raw entries, a C header)
// rather than an 8-bit colour.
inline bool HoldsWords(TFormat format) {
  return format == TFormat::Own || format == TFormat::Raw || format == TFormat::Header;
}

// Every format, this program's own first (as "col"; "pl" names it too).
const std::vector<TFormatInfo>& Formats();
const TFormatInfo& FormatInfo(TFormat format);
// The format a command-line name stands for: "col", "pl", "gpl", ...
std::optional<TFormat> FormatNamed(const std::string& name);
// The format a file name's extension stands for when it has one writer: ".gpl" is GIMP's.
std::optional<TFormat> FormatForWriting(const std::string& path);

// The format of a file: by its content where the format has a header or magic, then by its
// extension. Throws EFormatError naming what was expected.
TFormat DetectFormat(std::span<const std::uint8_t> bytes, const std::string& path);

// A palette read from another format, with the note the user is to read when the file held
// fewer or more than 256 colours.
struct TImportedPalette {
  TPalette Palette{};
  int Colours = 0;
  std::string Note;  // empty when the file held 256 colours
};

// Reads the colours of bytes in the given format and makes them a palette (an image's
// colour table, or the distinct colours of an image without one, in reading order). name is how the
// file is named in messages. Throws EFormatError (and EInOutError for this program's own
// format, as File/Open does).
// Raw entries are read in the given encoding.
TImportedPalette ReadPaletteAs(TFormat format, std::span<const std::uint8_t> bytes,
                               const std::string& name, const TImageCodec& images,
                               const TEntryEncoding& encoding = OwnEncoding);

// The bytes of a palette in a writable format; name gives the GIMP palette's name and the C
// header's array name.
// Raw entries are written in the given encoding, and the C header's values are that
// encoding's words, its comment and element type naming it.
std::vector<std::uint8_t> WritePaletteAs(TFormat format, const TPalette& palette,
                                         const std::string& name, const TImageCodec& images,
                                         const TEntryEncoding& encoding = OwnEncoding);

// A choice of the Import and Export dialogs: a format, and for raw entries their encoding.
struct TFormatChoice {
  TFormat Format;
  TEntryEncoding Encoding;
  std::string Description;              // "Raw 16-bit BGR555, high byte first"
  std::vector<std::string> Extensions;  // the first is written
};
// Import's choices (every readable format, then raw entries in each encoding) and Export's
// (every writable one, then the same raw ones).
std::vector<TFormatChoice> ImportChoices();
std::vector<TFormatChoice> ExportChoices();
// The dialogs' filters, "description|patterns|...": Import's begins with all its choices at
// once, so that its filter k + 1 is choice k; Export's filter k is choice k.
std::string ImportDialogFilter();
// The encoding of raw entries that Import's filter k names; none for any other filter, where
// the file's content decides.
std::optional<TEntryEncoding> ImportFilterEncoding(int filterIndex);
std::string ExportDialogFilter();

// Files larger than this are no palette of any kind (the largest are images).
inline constexpr std::size_t LargestPaletteFile = 32 * 1024 * 1024;
