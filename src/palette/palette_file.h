// The palette file: 256 entries of two bytes each, entry 0 first, 512 bytes and nothing else.
//
// The reader fills the caller's raw byte arrays (first and second byte of each entry); the
// decoder turns them into colours; the writer encodes a palette and replaces the target file
// safely, so that a failed save never destroys the file it would have replaced.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <string>

#include "palette/palette_entry.h"

inline constexpr int PaletteFileSize = 2 * PaletteSize;

using TRawBytes = std::array<std::uint8_t, PaletteSize>;

struct TReadOutcome {
  long long FileSize = 0;  // bytes the file held, which may be more than were read
  int PairsStored = 0;     // at most 256
};

// Reads byte pairs into rawFirst/rawSecond. Entries the file does not hold are set to zero
// (black). Throws EInOutError; on failure the pairs read so far stay stored.
TReadOutcome ReadPaletteFile(const std::string& path, TRawBytes& rawFirst, TRawBytes& rawSecond);

TPalette DecodePalette(const TRawBytes& rawFirst, const TRawBytes& rawSecond);

// The 512 bytes a palette is saved as.
std::array<std::uint8_t, PaletteFileSize> EncodePalette(const TPalette& palette);

// The system calls a save makes. Tests override them to fail any one step.
class TSaveCalls {
 public:
  virtual ~TSaveCalls() = default;
  virtual int Open(const char* path, int flags, mode_t mode);
  virtual ssize_t Write(int fd, const void* data, size_t size);
  virtual int Fchmod(int fd, mode_t mode);
  virtual int Fsync(int fd);
  virtual int Close(int fd);
  virtual int Rename(const char* from, const char* to);
  virtual int Unlink(const char* path);
};

// Writes the palette to a temporary file beside the target, syncs it and renames it over
// the target. Throws EInOutError; on failure the target is untouched and no temporary file
// is left behind.
void WritePaletteFile(const std::string& path, const TPalette& palette);
void WritePaletteFile(const std::string& path, const TPalette& palette, TSaveCalls& calls);
