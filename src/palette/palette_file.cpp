#include "palette/palette_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

#include "palette/io_error.h"

namespace {

struct TFileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using TFileHandle = std::unique_ptr<std::FILE, TFileCloser>;

[[noreturn]] void RaiseErrno(int errnum = errno) {
  throw EInOutError::FromErrno(errnum);
}

// Opens for reading and writing, as the editor always has, so a file the user may only read
// is refused. Only regular files are accepted: a FIFO or a device would never end.
TFileHandle OpenForReading(const std::string& path, long long& fileSize) {
  if (path.empty()) RaiseErrno(EINVAL);
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) RaiseErrno();
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const int errnum = S_ISDIR(info.st_mode) ? EISDIR : EACCES;
    ::close(fd);
    RaiseErrno(errnum);
  }
  std::FILE* file = ::fdopen(fd, "r+b");
  if (file == nullptr) {
    const int errnum = errno;
    ::close(fd);
    RaiseErrno(errnum);
  }
  fileSize = info.st_size;
  return TFileHandle(file);
}

// Reads one byte; returns false at the end of the file.
bool ReadByte(std::FILE* file, std::uint8_t& byte) {
  const int c = std::getc(file);
  if (c == EOF) {
    if (std::ferror(file)) RaiseErrno();
    return false;
  }
  byte = static_cast<std::uint8_t>(c);
  return true;
}

}  // namespace

TReadOutcome ReadPaletteFile(const std::string& path, TRawBytes& rawFirst, TRawBytes& rawSecond) {
  TReadOutcome outcome;
  TFileHandle file = OpenForReading(path, outcome.FileSize);
  int i = 0;
  // A pair is stored only once both of its bytes are read; bytes past the 256th pair are
  // left unread.
  for (std::uint8_t first = 0, second = 0; i < PaletteSize && ReadByte(file.get(), first); ++i) {
    if (!ReadByte(file.get(), second)) throw EInOutError::ReadBeyondEnd();
    rawFirst[i] = first;
    rawSecond[i] = second;
  }
  for (int j = i; j < PaletteSize; ++j) rawFirst[j] = rawSecond[j] = 0;
  outcome.PairsStored = i;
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

int TSaveCalls::Open(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}
ssize_t TSaveCalls::Write(int fd, const void* data, size_t size) {
  return ::write(fd, data, size);
}
int TSaveCalls::Fchmod(int fd, mode_t mode) {
  return ::fchmod(fd, mode);
}
int TSaveCalls::Fsync(int fd) {
  return ::fsync(fd);
}
int TSaveCalls::Close(int fd) {
  return ::close(fd);
}
int TSaveCalls::Rename(const char* from, const char* to) {
  return ::rename(from, to);
}
int TSaveCalls::Unlink(const char* path) {
  return ::unlink(path);
}

namespace {

// A symlink is saved through to the file it names, so the link itself survives.
std::string ResolveTarget(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    if (std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                         &std::free);
        real) {
      return real.get();
    }
  }
  return path;
}

// The temporary file lives in the target's folder, so the final rename cannot cross devices.
std::string TemporaryNameFor(const std::string& target) {
  static std::mt19937 generator{std::random_device{}()};
  const std::filesystem::path path(target);
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  return (folder /
          ("." + path.filename().string() + ".tinvar-" + std::to_string(generator() % 1000000000u)))
      .string();
}

class TTemporaryFile {
 public:
  TTemporaryFile(TSaveCalls& calls, const std::string& target) : Calls(calls) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      Name = TemporaryNameFor(target);
      Fd = Calls.Open(Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (Fd >= 0) return;
      if (errno != EEXIST) RaiseErrno();
    }
    RaiseErrno(EEXIST);
  }
  TTemporaryFile(const TTemporaryFile&) = delete;
  TTemporaryFile& operator=(const TTemporaryFile&) = delete;
  // Whatever failed, the temporary file goes; errors while cleaning up change nothing for
  // the user, who is told of the first failure.
  ~TTemporaryFile() {
    if (Fd >= 0) Calls.Close(Fd);
    if (!Committed) Calls.Unlink(Name.c_str());
  }

  void WriteAll(const std::uint8_t* data, size_t size) {
    while (size > 0) {
      const ssize_t written = Calls.Write(Fd, data, size);
      if (written < 0) {
        if (errno == EINTR) continue;
        RaiseErrno();
      }
      if (written == 0) RaiseErrno(ENOSPC);
      data += written;
      size -= static_cast<size_t>(written);
    }
  }
  void Check(int result) {
    if (result != 0) RaiseErrno();
  }
  void SyncAndClose() {
    Check(Calls.Fsync(Fd));
    const int fd = Fd;
    Fd = -1;
    Check(Calls.Close(fd));
  }
  void RenameOver(const std::string& target) {
    Check(Calls.Rename(Name.c_str(), target.c_str()));
    Committed = true;
  }

  TSaveCalls& Calls;
  std::string Name;
  int Fd = -1;
  bool Committed = false;
};

// Refuses a target the user could not rewrite in place, as a plain rewrite would.
void CheckTargetWritable(TSaveCalls& calls, const std::string& target, mode_t& mode, bool& exists) {
  struct stat info {};
  exists = ::stat(target.c_str(), &info) == 0;
  if (!exists) return;
  if (!S_ISREG(info.st_mode)) RaiseErrno(S_ISDIR(info.st_mode) ? EISDIR : EACCES);
  mode = info.st_mode & 07777;
  const int fd = calls.Open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0);
  if (fd < 0) RaiseErrno();
  calls.Close(fd);
}

void SyncFolderOf(const std::string& target) {
  const std::filesystem::path path(target);
  const std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // best effort: the new file is already in place
  ::close(fd);
}

}  // namespace

void WritePaletteFile(const std::string& path, const TPalette& palette) {
  TSaveCalls calls;
  WritePaletteFile(path, palette, calls);
}

void WritePaletteFile(const std::string& path, const TPalette& palette, TSaveCalls& calls) {
  if (path.empty()) RaiseErrno(EINVAL);
  const std::string target = ResolveTarget(path);
  mode_t mode = 0;
  bool exists = false;
  CheckTargetWritable(calls, target, mode, exists);

  const auto bytes = EncodePalette(palette);
  TTemporaryFile temporary(calls, target);
  // A new file gets the usual 0666 less the umask from open(); a replaced one keeps its bits.
  if (exists) temporary.Check(calls.Fchmod(temporary.Fd, mode));
  temporary.WriteAll(bytes.data(), bytes.size());
  temporary.SyncAndClose();
  temporary.RenameOver(target);
  SyncFolderOf(target);
}
