#include "core/palette_reader.h"

#include "core/io_error.h"
#include "core/palette_file.h"
#include "core/path_names.h"
#include "core/regular_file.h"

namespace {

TPaletteRead ReadAsOpen(const std::string& path) {
  TRawBytes first{};
  TRawBytes second{};
  const TReadOutcome outcome = ReadPaletteFile(path, first, second);
  return {DecodePalette(first, second), TFormat::Own, OwnEncoding, outcome.PairsStored,
          LengthNote(outcome)};
}

// Content that tells no format of its own (no magic, no header): a .bin name then says raw.
bool DetectsNothingBut(std::span<const std::uint8_t> bytes) {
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
  if (source.OwnAsOpen && source.From == TFormat::Own) return ReadAsOpen(path);
  std::vector<std::uint8_t> bytes;
  try {
    bytes = ReadWholeFile(path, LargestPaletteFile, "a palette");
  } catch (const EInOutError&) {
    if (source.OwnAsOpen) return ReadAsOpen(path);  // File/Open's reading says why
    throw;
  }
  std::optional<TFormat> format = source.From;
  if (!format && source.OwnAsOpen) {
    try {
      format = DetectFormat(bytes, path);
    } catch (const EFormatError&) {
      // Read as any other format below, which says what was expected.
    }
    if (format == TFormat::Own) return ReadAsOpen(path);
  }
  TEntryEncoding rawEncoding = source.RawEncoding;
  if (!format && ExtensionOf(path) == ".bin" && DetectsNothingBut(bytes)) {
    if (!source.BinWords) {
      throw EFormatError(ExtractName(path) +
                         ": raw 16-bit entries in an encoding the content cannot tell; expected "
                         "their encoding, named by " +
                         source.EncodingNamedBy);
    }
    format = TFormat::Raw;
    rawEncoding = *source.BinWords;
  }
  if (!format) format = DetectFormat(bytes, path);
  const TEntryEncoding encoding = *format == TFormat::Raw ? rawEncoding : OwnEncoding;
  const TImportedPalette imported =
      ReadPaletteAs(*format, bytes, ExtractName(path), images, encoding);
  return {imported.Palette, *format, encoding, imported.Colours, imported.Note};
}
