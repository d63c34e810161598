#include "core/safe_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

#include "core/io_error.h"

namespace {

[[noreturn]] void RaiseErrno(int errnum = errno) {
  throw EInOutError::FromErrno(errnum);
}

}  // namespace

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

void WriteFileSafely(const std::string& path, std::span<const std::uint8_t> bytes) {
  TSaveCalls calls;
  WriteFileSafely(path, bytes, calls);
}

void WriteFileSafely(const std::string& path, std::span<const std::uint8_t> bytes,
                     TSaveCalls& calls) {
  if (path.empty()) RaiseErrno(EINVAL);
  const std::string target = ResolveTarget(path);
  mode_t mode = 0;
  bool exists = false;
  CheckTargetWritable(calls, target, mode, exists);

  TTemporaryFile temporary(calls, target);
  // A new file gets the usual 0666 less the umask from open(); a replaced one keeps its bits.
  if (exists) temporary.Check(calls.Fchmod(temporary.Fd, mode));
  temporary.WriteAll(bytes.data(), bytes.size());
  temporary.SyncAndClose();
  temporary.RenameOver(target);
  SyncFolderOf(target);
}
