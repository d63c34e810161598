#include "core/palette_file.h"

#include <fcntl.h>

#include <algorithm>

#include "core/io_error.h"
#include "core/regular_file.h"

TReadOutcome ParsePalette(std::span<const std::uint8_t> bytes, TRawBytes& rawFirst,
                          TRawBytes& rawSecond) {
  const std::size_t pairs = std::min<std::size_t>(bytes.size() / 2, PaletteSize);
  for (std::size_t i = 0; i < pairs; ++i) {
    rawFirst[i] = bytes[2 * i];
    rawSecond[i] = bytes[2 * i + 1];
  }
  // Half a pair at the end of a short file is an error; past the 256th pair nothing counts.
  if (bytes.size() < PaletteFileSize && bytes.size() % 2 == 1) throw EInOutError::ReadBeyondEnd();
  for (std::size_t j = pairs; j < PaletteSize; ++j) rawFirst[j] = rawSecond[j] = 0;
  return {static_cast<long long>(bytes.size()), static_cast<int>(pairs)};
}

TReadOutcome ReadPaletteFile(const std::string& path, TRawBytes& rawFirst, TRawBytes& rawSecond) {
  std::array<std::uint8_t, PaletteFileSize + 1> buffer{};
  std::size_t count = 0;
  long long statSize = 0;
  {
    // Read and write, as the editor always has, so a file the user may only read is refused.
    TRegularFile file(path, O_RDWR);
    // One byte more than a palette tells a long file from a whole one.
    count = file.ReadUpTo(buffer);
    statSize = file.Size();
  }
  TReadOutcome outcome = ParsePalette(std::span(buffer.data(), count), rawFirst, rawSecond);
  // How long a long file is can only come from the file system; what was read decides that
  // it is long.
  if (count > PaletteFileSize) outcome.FileSize = std::max<long long>(statSize, count);
  return outcome;
}

std::string LengthNote(const TReadOutcome& outcome) {
  const std::string held = "The file held " + std::to_string(outcome.FileSize) + " bytes";
  if (outcome.FileSize < PaletteFileSize) {
    return held + ", fewer than " + std::to_string(PaletteFileSize) +
           ": the remaining entries are black.";
  }
  if (outcome.FileSize > PaletteFileSize) {
    return held + ": only the first " + std::to_string(PaletteFileSize) + " were read.";
  }
  return {};
}

TPalette DecodePalette(const TRawBytes& rawFirst, const TRawBytes& rawSecond) {
  TPalette palette{};
  for (int j = 0; j < PaletteSize; ++j) {
    palette[j] = BytesColor(rawFirst[j], rawSecond[j], OwnEncoding);
  }
  return palette;
}

std::array<std::uint8_t, PaletteFileSize> EncodePalette(const TPalette& palette,
                                                        const TEntryEncoding& encoding) {
  std::array<std::uint8_t, PaletteFileSize> bytes{};
  for (int i = 0; i < PaletteSize; ++i) {
    const std::array<std::uint8_t, 2> entry = EntryBytes(palette[i], encoding);
    bytes[2 * i] = entry[0];
    bytes[2 * i + 1] = entry[1];
  }
  return bytes;
}

void WritePaletteFile(const std::string& path, const TPalette& palette,
                      const TEntryEncoding& encoding) {
  WriteFileSafely(path, EncodePalette(palette, encoding));
}

void WritePaletteFile(const std::string& path, const TPalette& palette, TSaveCalls& calls) {
  const auto bytes = EncodePalette(palette);
  WriteFileSafely(path, bytes, calls);
}
