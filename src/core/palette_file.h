// The palette file: 256 entries of two bytes each, entry 0 first, 512 bytes and nothing else.
//
// Parsing works on bytes in memory, apart from reading a file: the reader reads at most one
// byte more than a palette and hands what it read to the parser. The parser fills the
// caller's raw byte arrays (first and second byte of each entry); the decoder turns them into
// colours; the writer encodes a palette and replaces the target through the safe writer.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "core/entry_encoding.h"
#include "core/palette_entry.h"
#include "core/safe_write.h"

inline constexpr int PaletteFileSize = 2 * PaletteSize;

using TRawBytes = std::array<std::uint8_t, PaletteSize>;

struct TReadOutcome {
  long long FileSize = 0;  // bytes the file held, which may be more than were parsed
  int PairsStored = 0;     // at most 256
};

// Stores the byte pairs of a palette file's content into rawFirst/rawSecond, at most 256;
// entries the bytes do not hold are set to zero (black). Content of odd length under 512
// bytes ends in half an entry: it throws "Read beyond end of file" after storing the
// complete pairs before it.
TReadOutcome ParsePalette(std::span<const std::uint8_t> bytes, TRawBytes& rawFirst,
                          TRawBytes& rawSecond);

// Reads the file at path and parses it. Throws EInOutError; on failure the pairs read so far
// stay stored.
TReadOutcome ReadPaletteFile(const std::string& path, TRawBytes& rawFirst, TRawBytes& rawSecond);

TPalette DecodePalette(const TRawBytes& rawFirst, const TRawBytes& rawSecond);

// What the user is told of a file that was not exactly one palette long; empty for one that
// was: "The file held 2 bytes, fewer than 512: the remaining entries are black."
std::string LengthNote(const TReadOutcome& outcome);

// The 512 bytes a palette is saved as.
std::array<std::uint8_t, PaletteFileSize> EncodePalette(
    const TPalette& palette, const TEntryEncoding& encoding = OwnEncoding);

// Encodes the palette and replaces the file at path safely (see WriteFileSafely).
void WritePaletteFile(const std::string& path, const TPalette& palette,
                      const TEntryEncoding& encoding = OwnEncoding);
void WritePaletteFile(const std::string& path, const TPalette& palette, TSaveCalls& calls);
