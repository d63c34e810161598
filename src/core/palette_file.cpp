#include "core/palette_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/io_error.h"

namespace {

[[noreturn]] void RaiseErrno(int errnum = errno) {
  throw EInOutError::FromErrno(errnum);
}

// Closes a file descriptor however the reading ends.
class TReadHandle {
 public:
  explicit TReadHandle(int fd) : Fd(fd) {}
  ~TReadHandle() { ::close(Fd); }
  TReadHandle(const TReadHandle&) = delete;
  TReadHandle& operator=(const TReadHandle&) = delete;
  const int Fd;
};

// Refuses whatever is not a regular file: a FIFO or a device would never end, and opening
// one may have effects of its own.
void RequireRegularFile(const struct stat& info) {
  if (!S_ISREG(info.st_mode)) RaiseErrno(S_ISDIR(info.st_mode) ? EISDIR : EACCES);
}

// Opens for reading and writing, as the editor always has, so a file the user may only read
// is refused. What the path is gets decided before it is opened, and checked again after.
int OpenForReading(const std::string& path, long long& fileSize) {
  if (path.empty()) RaiseErrno(EINVAL);
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) RaiseErrno();
  RequireRegularFile(info);
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) RaiseErrno();
  const bool statted = ::fstat(fd, &info) == 0;
  const int errnum = errno;
  if (!statted || !S_ISREG(info.st_mode)) {
    ::close(fd);
    if (!statted) RaiseErrno(errnum);
    RequireRegularFile(info);
  }
  fileSize = info.st_size;
  return fd;
}

// Reads until the buffer is full or the file ends; returns the number of bytes read.
std::size_t ReadUpTo(int fd, std::span<std::uint8_t> buffer) {
  std::size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t got = ::read(fd, buffer.data() + done, buffer.size() - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      RaiseErrno();
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

}  // namespace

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
  long long statSize = 0;
  std::array<std::uint8_t, PaletteFileSize + 1> buffer{};
  std::size_t count = 0;
  {
    const TReadHandle file(OpenForReading(path, statSize));
    // One byte more than a palette tells a long file from a whole one.
    count = ReadUpTo(file.Fd, buffer);
  }
  TReadOutcome outcome = ParsePalette(std::span(buffer.data(), count), rawFirst, rawSecond);
  // How long a long file is can only come from the file system; what was read decides that
  // it is long.
  if (count > PaletteFileSize) outcome.FileSize = std::max<long long>(statSize, count);
  return outcome;
}

TPalette DecodePalette(const TRawBytes& rawFirst, const TRawBytes& rawSecond) {
  TPalette palette{};
  for (int j = 0; j < PaletteSize; ++j) {
    palette[j] =
        FieldsToColor(DecodeEntry(static_cast<std::uint16_t>(rawFirst[j] * 256 + rawSecond[j])));
  }
  return palette;
}

std::array<std::uint8_t, PaletteFileSize> EncodePalette(const TPalette& palette) {
  std::array<std::uint8_t, PaletteFileSize> bytes{};
  for (int i = 0; i < PaletteSize; ++i) {
    const std::uint16_t word = EncodeEntry(SplitColor(palette[i]));
    bytes[2 * i] = static_cast<std::uint8_t>(word >> 8);
    bytes[2 * i + 1] = static_cast<std::uint8_t>(word & 0xFF);
  }
  return bytes;
}

void WritePaletteFile(const std::string& path, const TPalette& palette) {
  TSaveCalls calls;
  WritePaletteFile(path, palette, calls);
}

void WritePaletteFile(const std::string& path, const TPalette& palette, TSaveCalls& calls) {
  const auto bytes = EncodePalette(palette);
  WriteFileSafely(path, bytes, calls);
}
