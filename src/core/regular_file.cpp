/*
 * Opens regular files only and reads them piece by piece. The constructor checks the path before
 * the open and the descriptor after it, so a file put in its place between the two is checked as
 * well. ReadWholeFile builds on that, gathering pieces from ReadUpTo until one comes back empty.
 */
#include "core/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/io_error.h"
#include "core/path_names.h"

namespace {

void RequireRegularFile(const struct stat& info) {
  if (!S_ISREG(info.st_mode)) RaiseIoError(S_ISDIR(info.st_mode) ? EISDIR : EACCES);
}

}  // namespace

TRegularFile::TRegularFile(const std::string& path, int accessMode) {
  if (path.empty()) RaiseIoError(EINVAL);
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) RaiseIoError();
  RequireRegularFile(info);
  // O_NONBLOCK keeps a read-only open from waiting for a writer, should a FIFO have taken the
  // path's place since the check.
  Fd = ::open(path.c_str(), accessMode | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (Fd < 0) RaiseIoError();
  // Throwing from here leaves the destructor unrun: close before.
  const bool statted = ::fstat(Fd, &info) == 0;
  // Kept at once, because the close below may change errno.
  const int errnum = errno;
  if (!statted || !S_ISREG(info.st_mode)) {
    ::close(Fd);
    if (!statted) RaiseIoError(errnum);
    RequireRegularFile(info);
  }
  StatSize = info.st_size;
}

TRegularFile::~TRegularFile() {
  ::close(Fd);
}

std::size_t TRegularFile::ReadUpTo(std::span<std::uint8_t> buffer) {
  std::size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t got = ::read(Fd, buffer.data() + done, buffer.size() - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      RaiseIoError();
    }
    // The file has ended: the buffer comes back part full, or with 0 bytes if nothing was left.
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path, std::size_t limit,
                                        const std::string& what) {
  TRegularFile file(path, O_RDONLY);
  const auto refuse = [&] {
    throw EFormatError(ExtractName(path) + ": too large for " + what + "; expected at most " +
                       std::to_string(limit / (1024 * 1024)) + " MiB");
  };
  // The size the file system gives refuses a large file before it is read; what is read
  // refuses one that grew meanwhile.
  if (file.Size() > static_cast<long long>(limit)) refuse();
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(file.Size()));
  std::uint8_t buffer[65536];
  while (const std::size_t got = file.ReadUpTo(buffer)) {
    bytes.insert(bytes.end(), buffer, buffer + got);
    // Checked after each piece, so no more than 65536 bytes past the limit are gathered.
    if (bytes.size() > limit) refuse();
  }
  return bytes;
}
