#include "core/safe_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <vector>

#include "core/io_error.h"

int TSaveCalls::Open(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}
ssize_t TSaveCalls::Pwrite(int fd, const void* data, size_t size, off_t offset) {
  return ::pwrite(fd, data, size, offset);
}
ssize_t TSaveCalls::Pread(int fd, void* data, size_t size, off_t offset) {
  return ::pread(fd, data, size, offset);
}
int TSaveCalls::Fchown(int fd, uid_t owner, gid_t group) {
  return ::fchown(fd, owner, group);
}
int TSaveCalls::Fchmod(int fd, mode_t mode) {
  return ::fchmod(fd, mode);
}
ssize_t TSaveCalls::ListXattr(const char* path, char* names, size_t size) {
  return ::listxattr(path, names, size);
}
ssize_t TSaveCalls::GetXattr(const char* path, const char* name, void* value, size_t size) {
  return ::getxattr(path, name, value, size);
}
int TSaveCalls::Fsetxattr(int fd, const char* name, const void* value, size_t size) {
  return ::fsetxattr(fd, name, value, size, 0);
}
int TSaveCalls::Ftruncate(int fd, off_t length) {
  return ::ftruncate(fd, length);
}
int TSaveCalls::Fsync(int fd) {
  return ::fsync(fd);
}
int TSaveCalls::Close(int fd) {
  return ::close(fd);
}
int TSaveCalls::Link(const char* from, const char* to) {
  return ::linkat(AT_FDCWD, from, AT_FDCWD, to, AT_SYMLINK_FOLLOW);
}
int TSaveCalls::Rename(const char* from, const char* to) {
  return ::rename(from, to);
}
int TSaveCalls::Exchange(const char* from, const char* to) {
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE);
}
int TSaveCalls::Unlink(const char* path) {
  return ::unlink(path);
}

namespace {

namespace fs = std::filesystem;

// A failure that replacing the file cannot get past, but rewriting it in place may.
struct TReplaceRefused {};

// What the target is before the save.
struct TTarget {
  std::string Path;                // symlinks resolved: the file that is written
  std::string Folder;              // where it is
  std::optional<struct stat> Old;  // none for a new file
};

// A symlink is written through to the file it names, so the link survives; a link that
// names nothing, or itself, is refused before anything is touched. The kernel follows the
// link, in an open of the path itself, so that its own checks apply (fs.protected_symlinks
// refuses a link another user planted in a sticky folder); the file's real path comes from
// the descriptor.
std::string ResolveLinks(TSaveCalls& calls, const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  const int fd = calls.Open(path.c_str(), O_PATH | O_CLOEXEC, 0);
  if (fd < 0) RaiseIoError();
  std::vector<char> real(PATH_MAX + 1);
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = ::readlink(self.c_str(), real.data(), real.size());
  const int error = errno;
  calls.Close(fd);
  if (length < 0) RaiseIoError(error);
  if (static_cast<std::size_t>(length) >= real.size()) RaiseIoError(ENAMETOOLONG);
  return std::string(real.data(), static_cast<std::size_t>(length));
}

// Decides from the file system, without opening anything, what is to be replaced; a target
// that is no regular file (a folder, a device, a FIFO, a socket) is refused.
TTarget Examine(TSaveCalls& calls, const std::string& path) {
  TTarget target;
  target.Path = ResolveLinks(calls, path);
  const fs::path asPath(target.Path);
  target.Folder = asPath.has_parent_path() ? asPath.parent_path().string() : ".";
  struct stat info {};
  if (::stat(target.Path.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) RaiseIoError(S_ISDIR(info.st_mode) ? EISDIR : EACCES);
    target.Old = info;
  } else if (errno != ENOENT) {
    RaiseIoError();
  }
  return target;
}

// Refuses a target the user could not rewrite, as a plain rewrite would. It is a regular
// file, so opening it has no effect of its own.
void CheckWritable(TSaveCalls& calls, const TTarget& target) {
  if (!target.Old) return;
  const int fd = calls.Open(target.Path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0);
  if (fd < 0) RaiseIoError();
  calls.Close(fd);
}

void WriteAll(TSaveCalls& calls, int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written =
        calls.Pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (written < 0) {
      if (errno == EINTR) continue;
      RaiseIoError();
    }
    if (written == 0) RaiseIoError(ENOSPC);
    done += static_cast<std::size_t>(written);
  }
}

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

bool ProcessIsAlive(pid_t pid) {
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

// Whether a name is one of our files ("." TemporaryPrefix, a process id, "-", six letters)
// left by a process that has ended: only such a file is ours to remove or put back.
bool LeftByEndedSave(const std::string& name) {
  const std::string prefix = TemporaryPrefix;
  if (name.compare(0, prefix.size(), prefix) != 0) return false;
  const char* first = name.data() + prefix.size();
  const char* last = name.data() + name.size();
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(first, last, pid);
  if (error != std::errc() || end == last || *end != '-' || last - end != 7) return false;
  return pid > 0 && !ProcessIsAlive(pid);
}

// Removes the files that saves of ours, killed part-way, left in the folder: names of our
// pattern, owned by this user, whose process is gone. Once a folder for each run of the
// program is enough: a leftover is only ever made by a process that has died. Nothing here
// fails a save.
void RemoveLeftovers(TSaveCalls& calls, const std::string& folder) {
  static std::set<std::string> cleaned;
  if (!cleaned.insert(folder).second) return;
  struct TDirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
  };
  const std::unique_ptr<DIR, TDirCloser> dir(::opendir(folder.c_str()));
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (!LeftByEndedSave(name)) continue;
    const std::string path = (fs::path(folder) / name).string();
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()) {
      calls.Unlink(path.c_str());
    }
  }
}

// A short name for our new file: it fits beside any target name, however long.
std::string TemporaryName(const std::string& folder) {
  static std::mt19937 generator{std::random_device{}()};
  static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = TemporaryPrefix + std::to_string(::getpid()) + "-";
  for (int i = 0; i < 6; ++i) name += letters[generator() % (sizeof letters - 1)];
  return (fs::path(folder) / name).string();
}

// The new file, written beside the target and renamed over it. Whatever fails, it goes.
class TNewFile {
 public:
  TNewFile(TSaveCalls& calls, const std::string& folder) : Calls(calls), Folder(folder) {
    // Unnamed, it cannot be opened by anyone else, and vanishes if the save is killed.
    Fd = Calls.Open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (Fd >= 0) return;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) Refuse();
    for (int attempt = 0; attempt < 100; ++attempt) {
      Name = TemporaryName(folder);
      Fd = Calls.Open(Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (Fd >= 0) return;
      Name.clear();
      if (errno != EEXIST) Refuse();
    }
    RaiseIoError(EEXIST);
  }
  TNewFile(const TNewFile&) = delete;
  TNewFile& operator=(const TNewFile&) = delete;
  // Errors while cleaning up change nothing for the user, who is told of the first failure.
  ~TNewFile() {
    if (Fd >= 0) Calls.Close(Fd);
    if (!Committed && !Name.empty()) Calls.Unlink(Name.c_str());
  }

  // The old file's owner and group first: changing them clears setuid and setgid, which the
  // permission bits then bring back only on a file that kept its owner.
  void TakeOwnerAndMode(const std::optional<struct stat>& old) {
    if (old && Calls.Fchown(Fd, old->st_uid, old->st_gid) != 0) throw TReplaceRefused{};
    const mode_t mode = old ? old->st_mode & 07777 : 0666 & ~CurrentUmask();
    Check(Calls.Fchmod(Fd, mode));
  }

  // Every extended attribute of the old file, its ACL among them.
  void TakeAttributes(const std::string& oldPath) {
    const ssize_t size = Calls.ListXattr(oldPath.c_str(), nullptr, 0);
    if (size < 0 && (errno == ENOTSUP || errno == ENODATA)) return;
    if (size < 0) RaiseIoError();
    std::vector<char> names(static_cast<std::size_t>(size));
    const ssize_t listed = Calls.ListXattr(oldPath.c_str(), names.data(), names.size());
    if (listed < 0) RaiseIoError();
    for (std::size_t at = 0; at < static_cast<std::size_t>(listed);) {
      const char* name = names.data() + at;
      at += std::strlen(name) + 1;
      const ssize_t length = Calls.GetXattr(oldPath.c_str(), name, nullptr, 0);
      if (length < 0) throw TReplaceRefused{};
      std::vector<char> value(static_cast<std::size_t>(length));
      const ssize_t got = Calls.GetXattr(oldPath.c_str(), name, value.data(), value.size());
      if (got < 0) throw TReplaceRefused{};
      if (Calls.Fsetxattr(Fd, name, value.data(), static_cast<std::size_t>(got)) != 0) {
        throw TReplaceRefused{};
      }
    }
  }

  void Write(std::span<const std::uint8_t> bytes) {
    WriteAll(Calls, Fd, bytes);
    Check(Calls.Fsync(Fd));
  }

  // Names an unnamed file, and closes it: it is complete.
  void Ready() {
    if (Name.empty()) {
      const std::string self = "/proc/self/fd/" + std::to_string(Fd);
      const std::string name = TemporaryName(Folder);
      Check(Calls.Link(self.c_str(), name.c_str()));
      Name = name;
    }
    const int fd = Fd;
    Fd = -1;
    Check(Calls.Close(fd));
  }

  void RenameOver(const std::string& target) {
    if (Calls.Rename(Name.c_str(), target.c_str()) != 0) RenameFailed();
    Committed = true;
  }

  // Swaps the new file with the old one, which then holds our name until Discard, or until
  // it is swapped back. False where the file system cannot swap names.
  bool ExchangeWith(const std::string& target) {
    if (Calls.Exchange(Name.c_str(), target.c_str()) != 0) {
      if (errno == EINVAL || errno == ENOSYS) return false;
      RenameFailed();
    }
    return true;
  }
  bool ExchangeBack(const std::string& target) {
    return Calls.Exchange(Name.c_str(), target.c_str()) == 0;
  }

  // Removes what our name holds now: the new file, or the old one swapped out.
  void Discard() {
    if (!Committed && !Name.empty()) Calls.Unlink(Name.c_str());
    Committed = true;
  }

 private:
  void Check(int result) {
    if (result != 0) RaiseIoError();
  }
  // A bind mount, a sticky folder of someone else's: the file can only be rewritten.
  [[noreturn]] void RenameFailed() {
    if (errno == EBUSY || errno == EPERM || errno == EACCES || errno == EXDEV) {
      throw TReplaceRefused{};
    }
    RaiseIoError();
  }
  // The folder refuses a new file: rewriting the old one may still be allowed.
  [[noreturn]] void Refuse() {
    if (errno == EACCES || errno == EPERM) throw TReplaceRefused{};
    RaiseIoError();
  }

  TSaveCalls& Calls;
  std::string Folder;
  std::string Name;
  int Fd = -1;
  bool Committed = false;
};

// Writes the new file beside the target, complete and synced, with everything of the old
// file that the folder's new entry must keep.
void PrepareNewFile(TNewFile& file, const TTarget& target, std::span<const std::uint8_t> bytes) {
  file.TakeOwnerAndMode(target.Old);
  if (target.Old) file.TakeAttributes(target.Path);
  file.Write(bytes);
  file.Ready();
}

// ---- Backups of rewrites in place ----
//
// A rewrite in place has no new file to fall back on: a save killed between writing and
// truncating would leave the new bytes followed by the old tail. So the old bytes are first
// kept in a private backup file in the user's cache, synced, and removed only once the
// rewrite and its sync are done. A backup whose process is gone is put back into its file
// by the next save or start; one that cannot be put back stays, and is named.
//
// A backup holds the line "tinvar-rewrite/2 DEV INODE PATHLENGTH NEWLENGTH", the target's
// absolute path, the bytes the rewrite was writing, then the old bytes; it is named after
// its process, as the new files of a save are. The bytes being written tell whether the file
// is still as the killed rewrite left it: a file another program wrote since is left alone.
//
// Old bytes are put back over a user's file, so a backup is trusted as ssh trusts its files:
// the folders and the backup must be the user's own, no links, and writable by nobody else.
// Anything else is named and left.

constexpr const char* BackupMagic = "tinvar-rewrite/2";
// The header line, the path (at most PATH_MAX) and both the new and old bytes of the largest
// rewrite: no backup of ours is larger.
constexpr off_t LargestBackup = 2 * static_cast<off_t>(LargestRewrite) + PATH_MAX + 128;

// Why a folder or file may not be trusted with the user's old bytes; nothing when it may.
std::optional<std::string> Untrusted(const struct stat& info, bool folder) {
  if (folder ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode)) {
    return folder ? "it is no folder" : "it is no plain file";
  }
  if (info.st_uid != ::geteuid()) return "it belongs to another user";
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) return "others may write it";
  if (!folder && info.st_nlink != 1) return "it has other names";
  return std::nullopt;
}

// The cache folder where backups live: "$XDG_CACHE_HOME/tinvar/rewrites", or under
// "$HOME/.cache"; nothing without either.
std::string BackupPlace() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  if (cache != nullptr && cache[0] == '/') return std::string(cache) + "/tinvar/rewrites";
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.cache/tinvar/rewrites";
  return {};
}

// The folder of backups, opened without following a link, once it and the folder above it
// are the user's own and nobody else may write them; -1 otherwise. With create, the two are
// made (0700) on the way to a backup; never just to look into them.
int OpenBackupFolder(bool create, std::string& why) {
  const std::string folder = BackupPlace();
  if (folder.empty()) return -1;
  const std::string parent = fs::path(folder).parent_path().string();
  if (create) {
    std::error_code ignored;
    fs::create_directories(fs::path(parent).parent_path(), ignored);
    ::mkdir(parent.c_str(), 0700);
    ::mkdir(folder.c_str(), 0700);
  }
  for (const std::string& path : {parent, folder}) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      if (errno != ENOENT)
        why = path + ": " +
              (errno == ELOOP || errno == ENOTDIR ? "a link or no folder" : std::strerror(errno));
      return -1;
    }
    struct stat info {};
    std::optional<std::string> problem = ::fstat(fd, &info) == 0
                                             ? Untrusted(info, true)
                                             : std::optional<std::string>(std::strerror(errno));
    if (problem && create && path == folder && info.st_uid == ::geteuid() &&
        S_ISDIR(info.st_mode) && ::fchmod(fd, 0700) == 0) {
      problem.reset();  // our own folder, made open by hand: closed again, through its handle
    }
    if (problem) {
      why = path + ": " + *problem;
      ::close(fd);
      return -1;
    }
    if (path == folder) return fd;
    ::close(fd);
  }
  return -1;
}

// Reads what fd holds from its start, at most limit bytes.
std::vector<std::uint8_t> ReadAllFrom(TSaveCalls& calls, int fd, std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n =
        calls.Pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) RaiseIoError();
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

// The backup of one rewrite: written and synced when made, removed by Done(). A failure to
// make it leaves the rewrite to its in-memory copy, as where there is no cache folder.
class TRewriteBackup {
 public:
  TRewriteBackup(TSaveCalls& calls, const std::string& target, const struct stat& info,
                 std::span<const std::uint8_t> written, std::span<const std::uint8_t> old)
      : Calls(calls) {
    std::string why;
    const int folderFd = OpenBackupFolder(true, why);
    if (folderFd < 0) {
      if (!why.empty()) {
        std::fprintf(stderr,
                     "tinvar: no backup of the old bytes is kept while %s is rewritten (%s)\n",
                     target.c_str(), why.c_str());
      }
      return;
    }
    ::close(folderFd);
    const std::string folder = BackupPlace();
    const std::string name = TemporaryName(folder);
    const int fd =
        Calls.Open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    Path = name;
    std::error_code ignored;
    const std::vector<std::uint8_t> content = BackupRecordBytes(
        {static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino),
         fs::absolute(target, ignored).lexically_normal().string(),
         std::vector<std::uint8_t>(written.begin(), written.end()),
         std::vector<std::uint8_t>(old.begin(), old.end())});
    try {
      WriteAll(Calls, fd, content);
      if (Calls.Fsync(fd) != 0) RaiseIoError();
    } catch (const EInOutError&) {
      Calls.Close(fd);
      Done();
      return;
    }
    Calls.Close(fd);
    SyncFolder(folder);
  }
  TRewriteBackup(const TRewriteBackup&) = delete;
  TRewriteBackup& operator=(const TRewriteBackup&) = delete;

  // The rewrite is complete and synced, or its old bytes are back: the backup goes.
  void Done() {
    if (!Path.empty()) Calls.Unlink(Path.c_str());
    Path.clear();
  }

 private:
  TSaveCalls& Calls;
  std::string Path;
};

// Whether a file holds what a rewrite of old by written may have left when it was killed:
// the first k bytes written over the old ones (any k, the old bytes alone among them), or
// all of them, truncated.
bool AsARewriteLeftIt(std::span<const std::uint8_t> now, std::span<const std::uint8_t> written,
                      std::span<const std::uint8_t> old) {
  if (std::equal(now.begin(), now.end(), written.begin(), written.end())) return true;
  std::size_t prefix = 0;  // how far now reads as the bytes written
  while (prefix < now.size() && prefix < written.size() && now[prefix] == written[prefix]) {
    ++prefix;
  }
  // Written past the old end: all of now was written.
  if (now.size() > old.size()) return prefix == now.size();
  if (now.size() < old.size()) return false;
  std::size_t suffix = now.size();  // from where now reads as the old bytes
  while (suffix > 0 && now[suffix - 1] == old[suffix - 1]) --suffix;
  return suffix <= prefix;
}

// Puts one backup back into its file; returns why it could not, or nothing.
std::optional<std::string> RestoreBackup(TSaveCalls& calls, int folderFd, const std::string& name,
                                         const std::string& backup) {
  const int in = ::openat(folderFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (in < 0) return std::string(std::strerror(errno));
  struct stat info {};
  std::optional<std::string> problem = ::fstat(in, &info) == 0
                                           ? Untrusted(info, false)
                                           : std::optional<std::string>(std::strerror(errno));
  if (!problem && info.st_size > LargestBackup) {
    problem = "it is larger than any backup of this program's (" + std::to_string(info.st_size) +
              " bytes)";
  }
  std::vector<std::uint8_t> content;
  if (!problem) {
    try {
      content = ReadAllFrom(calls, in, static_cast<std::size_t>(info.st_size));
    } catch (const EInOutError& error) {
      problem = error.what();
    }
  }
  ::close(in);
  if (problem) return problem;
  const std::optional<TBackupRecord> record = ParseBackupRecord(content);
  if (!record) return std::string("it is no backup of this program's");
  const std::string& target = record->Path;
  const std::vector<std::uint8_t>& written = record->Written;
  const std::vector<std::uint8_t>& old = record->Old;
  const unsigned long long dev = record->Device;
  const unsigned long long ino = record->Inode;
  const int fd = calls.Open(target.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0);
  if (fd < 0) return target + ": " + std::strerror(errno);
  struct stat now {};
  if (::fstat(fd, &now) != 0 || !S_ISREG(now.st_mode) || now.st_dev != dev || now.st_ino != ino) {
    problem = target + " is another file now";
  } else if (now.st_size > static_cast<off_t>(LargestRewrite) + 1 ||
             !AsARewriteLeftIt(ReadAllFrom(calls, fd, static_cast<std::size_t>(now.st_size)),
                               written, old)) {
    problem = target + " was written by another program since";
  } else {
    try {
      WriteAll(calls, fd, old);
      if (calls.Ftruncate(fd, static_cast<off_t>(old.size())) != 0) RaiseIoError();
      if (calls.Fsync(fd) != 0) RaiseIoError();
    } catch (const EInOutError& error) {
      problem = target + ": " + error.what();
    }
  }
  calls.Close(fd);
  if (!problem) calls.Unlink(backup.c_str());
  return problem;
}

std::vector<std::string> RecoverRewrites(TSaveCalls& calls) {
  std::vector<std::string> messages;
  std::string why;
  const int folderFd = OpenBackupFolder(false, why);
  const std::string folder = BackupPlace();
  if (folderFd < 0) {
    if (!why.empty()) {
      messages.push_back("tinvar: the backups of rewrites in " + folder +
                         " are not used to put files back (" + why + "); they are left there");
    }
    return messages;
  }
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(folder, ignored)) {
    const std::string name = entry.path().filename().string();
    if (!LeftByEndedSave(name)) continue;
    if (const std::optional<std::string> problem =
            RestoreBackup(calls, folderFd, name, entry.path().string())) {
      messages.push_back(
          "tinvar: a save that rewrote a file in place was cut short, and its old "
          "bytes could not be put back (" +
          *problem + "); they are kept in " + entry.path().string());
    }
  }
  ::close(folderFd);
  return messages;
}

// A file rewritten where it is. Its old bytes are read first and held, so that a failed
// rewrite, or one undone, puts them back.
class TInPlaceRewrite {
 public:
  TInPlaceRewrite(TSaveCalls& calls, const TTarget& target)
      : Calls(calls),
        Path(target.Path),
        File{calls,
             calls.Open(target.Path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0)} {
    if (File.Fd < 0) RaiseIoError();
    if (::fstat(File.Fd, &Info) != 0) RaiseIoError();
    if (!S_ISREG(Info.st_mode)) RaiseIoError(EACCES);
    // Its old bytes are held while it is rewritten: a file larger than any palette is no
    // palette, and is not replaced by one.
    if (Info.st_size > static_cast<off_t>(LargestRewrite)) {
      throw EInOutError(EFBIG, "The file is larger than any palette (" +
                                   std::to_string(Info.st_size) +
                                   " bytes); it is not replaced by a palette");
    }
    Old = ReadAllFrom(calls, File.Fd, static_cast<std::size_t>(Info.st_size));
  }

  // If any step fails, the old bytes go back.
  void Write(std::span<const std::uint8_t> bytes) {
    TRewriteBackup backup(Calls, Path, Info, bytes, Old);
    try {
      WriteAll(Calls, File.Fd, bytes);
      if (Calls.Ftruncate(File.Fd, static_cast<off_t>(bytes.size())) != 0) RaiseIoError();
      if (Calls.Fsync(File.Fd) != 0) RaiseIoError();
      backup.Done();
    } catch (const EInOutError&) {
      if (PutBack()) backup.Done();
      throw;
    }
  }

  // The old bytes back after a rewrite; whether they are.
  bool PutBack() {
    // The old bytes fit where they were, so putting them back needs no new space.
    try {
      WriteAll(Calls, File.Fd, Old);
    } catch (const EInOutError&) {
    }
    return Calls.Ftruncate(File.Fd, static_cast<off_t>(Old.size())) == 0 &&
           Calls.Fsync(File.Fd) == 0 && ReadAllFrom(Calls, File.Fd, Old.size() + 1) == Old;
  }

 private:
  struct TDescriptor {
    TSaveCalls& Calls;
    int Fd;
    ~TDescriptor() {
      if (Fd >= 0) Calls.Close(Fd);
    }
  };
  TSaveCalls& Calls;
  std::string Path;
  TDescriptor File;
  struct stat Info {};
  std::vector<std::uint8_t> Old;
};

// Once a run, before the first save: what a killed rewrite left is put back.
void RecoverOnce() {
  static const bool recovered = [] {
    for (const std::string& message : RecoverInterruptedRewrites()) {
      std::fprintf(stderr, "%s\n", message.c_str());
    }
    return true;
  }();
  (void)recovered;
}

}  // namespace

std::vector<std::uint8_t> BackupRecordBytes(const TBackupRecord& record) {
  const std::string header = std::string(BackupMagic) + " " + std::to_string(record.Device) + " " +
                             std::to_string(record.Inode) + " " +
                             std::to_string(record.Path.size()) + " " +
                             std::to_string(record.Written.size()) + "\n" + record.Path;
  std::vector<std::uint8_t> bytes(header.begin(), header.end());
  bytes.insert(bytes.end(), record.Written.begin(), record.Written.end());
  bytes.insert(bytes.end(), record.Old.begin(), record.Old.end());
  return bytes;
}

std::optional<TBackupRecord> ParseBackupRecord(std::span<const std::uint8_t> bytes) {
  std::size_t at = 0;
  const std::string magic = std::string(BackupMagic) + " ";
  if (bytes.size() < magic.size() || !std::equal(magic.begin(), magic.end(), bytes.begin())) {
    return std::nullopt;
  }
  at = magic.size();
  // A number of digits alone, then the separator given.
  const auto number = [&](char separator) -> std::optional<unsigned long long> {
    const char* first = reinterpret_cast<const char*>(bytes.data()) + at;
    const char* last = reinterpret_cast<const char*>(bytes.data()) + bytes.size();
    unsigned long long value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end == first || end == last || *end != separator) {
      return std::nullopt;
    }
    at += static_cast<std::size_t>(end - first) + 1;
    return value;
  };
  TBackupRecord record;
  const std::optional<unsigned long long> device = number(' ');
  const std::optional<unsigned long long> inode = device ? number(' ') : std::nullopt;
  const std::optional<unsigned long long> pathLength = inode ? number(' ') : std::nullopt;
  const std::optional<unsigned long long> writtenLength = pathLength ? number('\n') : std::nullopt;
  if (!writtenLength || *pathLength == 0 || *pathLength > PATH_MAX ||
      *writtenLength > LargestRewrite || bytes.size() - at < *pathLength + *writtenLength ||
      bytes.size() - at - *pathLength - *writtenLength > LargestRewrite) {
    return std::nullopt;
  }
  record.Device = *device;
  record.Inode = *inode;
  record.Path.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                     bytes.begin() + static_cast<std::ptrdiff_t>(at + *pathLength));
  if (record.Path.front() != '/' || record.Path.find('\0') != std::string::npos)
    return std::nullopt;
  at += *pathLength;
  record.Written.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                        bytes.begin() + static_cast<std::ptrdiff_t>(at + *writtenLength));
  at += *writtenLength;
  record.Old.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end());
  return record;
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // best effort: the new file is already in place
  ::close(fd);
}

void WriteFileSafely(const std::string& path, std::span<const std::uint8_t> bytes,
                     TFolderSync folderSync) {
  TSaveCalls calls;
  WriteFileSafely(path, bytes, calls, folderSync);
}

std::vector<std::string> RecoverInterruptedRewrites() {
  TSaveCalls calls;
  return RecoverRewrites(calls);
}

void WriteFileSafely(const std::string& path, std::span<const std::uint8_t> bytes,
                     TSaveCalls& calls, TFolderSync folderSync) {
  TPreparedFile file(path, bytes, calls);
  file.Prepare();
  file.Commit(TCommit::Rename);
  if (folderSync == TFolderSync::Now) SyncFolder(file.Folder());
}

struct TPreparedFile::TState {
  TState(TSaveCalls& calls, std::span<const std::uint8_t> bytes) : Calls(calls), Bytes(bytes) {}
  TSaveCalls& Calls;
  std::span<const std::uint8_t> Bytes;
  TTarget Target;
  std::unique_ptr<TNewFile> New;          // replacing: the new file beside the target
  std::unique_ptr<TInPlaceRewrite> Here;  // rewriting in place
  TStage Stage = TStage::Examined;

  void RewriteHere() {
    New.reset();
    if (!Here) Here = std::make_unique<TInPlaceRewrite>(Calls, Target);
  }
};

TPreparedFile::TPreparedFile(const std::string& path, std::span<const std::uint8_t> bytes,
                             TSaveCalls& calls)
    : State(std::make_unique<TState>(calls, bytes)) {
  if (path.empty()) RaiseIoError(EINVAL);
  RecoverOnce();
  State->Target = Examine(calls, path);
  CheckWritable(calls, State->Target);
}

TPreparedFile::~TPreparedFile() = default;

const std::string& TPreparedFile::Written() const {
  return State->Target.Path;
}

const std::string& TPreparedFile::Folder() const {
  return State->Target.Folder;
}

std::optional<std::pair<dev_t, ino_t>> TPreparedFile::Existing() const {
  const std::optional<struct stat>& old = State->Target.Old;
  if (!old) return std::nullopt;
  return std::pair{old->st_dev, old->st_ino};
}

bool TPreparedFile::InPlace() const {
  return State->Here != nullptr;
}

TPreparedFile::TStage TPreparedFile::Stage() const {
  return State->Stage;
}

void TPreparedFile::Prepare() {
  TState& s = *State;
  const TTarget& target = s.Target;
  // A second hard link would keep the old bytes if the file were replaced.
  if (target.Old && target.Old->st_nlink > 1) {
    s.RewriteHere();
  } else {
    try {
      RemoveLeftovers(s.Calls, target.Folder);
      s.New = std::make_unique<TNewFile>(s.Calls, target.Folder);
      PrepareNewFile(*s.New, target, s.Bytes);
    } catch (const TReplaceRefused&) {
      if (!target.Old) RaiseIoError(EACCES);
      s.RewriteHere();
    }
  }
  s.Stage = TStage::Prepared;
}

void TPreparedFile::Commit(TCommit how) {
  TState& s = *State;
  if (s.New) {
    try {
      if (how == TCommit::Exchange && s.Target.Old) {
        if (!s.New->ExchangeWith(s.Target.Path)) return;  // left for a Commit by rename
        s.Stage = TStage::Exchanged;
        return;
      }
      s.New->RenameOver(s.Target.Path);
      s.Stage = how == TCommit::Exchange ? TStage::Created : TStage::Renamed;
      return;
    } catch (const TReplaceRefused&) {
      if (!s.Target.Old) RaiseIoError(EACCES);
      s.RewriteHere();
      if (how == TCommit::Exchange) return;  // rewritten with the others in place, last
    }
  }
  s.Here->Write(s.Bytes);
  s.Stage = TStage::Rewritten;
}

bool TPreparedFile::Undo() {
  TState& s = *State;
  switch (s.Stage) {
    case TStage::Exchanged:
      if (!s.New->ExchangeBack(s.Target.Path)) return false;
      break;  // our name holds the new file again, which goes
    case TStage::Created:
      if (s.Calls.Unlink(s.Target.Path.c_str()) != 0) return false;
      break;
    case TStage::Rewritten:
      if (!s.Here->PutBack()) return false;
      break;
    default:
      return false;
  }
  s.Stage = TStage::Prepared;
  return true;
}

void TPreparedFile::Finish() {
  if (State->New) State->New->Discard();
  State->New.reset();
  State->Here.reset();
}
