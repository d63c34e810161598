#include "core/palette_reader.h"

#include "core/io_error.h"
#include "core/palette_file.h"
#include "core/path_names.h"
#include "core/regular_file.h"

namespace {

// words: those the program's own files hold, RGB565 unless others are named for the file.
TPaletteRead ReadAsOpen(const std::string& path, const TEntryEncoding& words) {
  TRawBytes first{};
  TRawBytes second{};
  const TReadOutcome outcome = ReadPaletteFile(path, first, second);
  TPalette palette = DecodePalette(first, second);
  if (words != OwnEncoding) {
    for (int i = 0; i < PaletteSize; ++i) palette[i] = BytesColor(first[i], second[i], words);
  }
  return {palette, TFormat::Own, words, outcome.PairsStored, LengthNote(outcome)};
}

// Content that tells no format of its own (no magic, no header): a .bin name then says raw.
bool TellsNoFormat(std::span<const std::uint8_t> bytes) {
  try {
    DetectFormat(bytes, "content.bin");
  } catch (const EFormatError&) {
    return true;
  }
  return false;
}

}  // namespace

TPaletteRead ReadAnyPaletteFile(const std::string& path, const TPaletteSource& source,
                                const TImageCodec& images) {
  const TEntryEncoding& ownWords = source.OwnFileWords;
  if (source.OwnAsOpen && source.From == TFormat::Own) return ReadAsOpen(path, ownWords);
  std::vector<std::uint8_t> bytes;
  try {
    bytes = ReadWholeFile(path, LargestPaletteFile, "a palette");
  } catch (const EInOutError&) {
    if (source.OwnAsOpen) return ReadAsOpen(path, ownWords);  // File/Open's reading says why
    throw;
  }
  std::optional<TFormat> format = source.From;
  if (!format && source.OwnAsOpen) {
    try {
      format = DetectFormat(bytes, path);
    } catch (const EFormatError&) {
      // Read as any other format below, which says what was expected.
    }
    if (format == TFormat::Own) return ReadAsOpen(path, ownWords);
  }
  TEntryEncoding rawEncoding = source.RawEncoding;
  if (!format && ExtensionOf(path) == ".bin" && TellsNoFormat(bytes)) {
    if (!source.MachineWords) {
      throw EFormatError(ExtractName(path) +
                         ": raw 16-bit entries in an encoding the content cannot tell; expected "
                         "their encoding, named by " +
                         source.EncodingNamedBy);
    }
    format = TFormat::Raw;
    rawEncoding = *source.MachineWords;
  }
  if (!format) format = DetectFormat(bytes, path);
  // The program's own files in other words than RGB565: read as raw entries in them.
  const TEntryEncoding encoding = *format == TFormat::Raw   ? rawEncoding
                                  : *format == TFormat::Own ? ownWords
                                                            : OwnEncoding;
  const TFormat reader =
      *format == TFormat::Own && encoding != OwnEncoding ? TFormat::Raw : *format;
  const TImportedPalette imported =
      ReadPaletteAs(reader, bytes, ExtractName(path), images, encoding);
  return {imported.Palette, *format, encoding, imported.Colours, imported.Note};
}
