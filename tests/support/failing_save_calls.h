// The system calls of a save, one of which fails: tests of the safe writer and of file sets
// run a save once to learn its calls, then again failing each in turn.
#pragma once

#include <fcntl.h>

#include <cerrno>
#include <string>
#include <vector>

#include "core/safe_write.h"

// Records every call of a save, and fails one chosen call; a short write first writes half
// of what it is given.
class TFailingCalls : public TSaveCalls {
 public:
  TFailingCalls(int failAt, int errnum, bool shortWrites)
      : FailAt(failAt), Errnum(errnum), ShortWrites(shortWrites) {}

  int Open(const char* path, int flags, mode_t mode) override {
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) CreateModes.push_back(mode);
    return Fails("open") ? -1 : TSaveCalls::Open(path, flags, mode);
  }
  ssize_t Pwrite(int fd, const void* data, size_t size, off_t offset) override {
    if (Fails("pwrite")) return -1;
    return TSaveCalls::Pwrite(fd, data, ShortWrites && size > 1 ? size / 2 : size, offset);
  }
  ssize_t Pread(int fd, void* data, size_t size, off_t offset) override {
    return Fails("pread") ? -1 : TSaveCalls::Pread(fd, data, size, offset);
  }
  int Fchown(int fd, uid_t owner, gid_t group) override {
    return Fails("fchown") ? -1 : TSaveCalls::Fchown(fd, owner, group);
  }
  int Fchmod(int fd, mode_t mode) override {
    return Fails("fchmod") ? -1 : TSaveCalls::Fchmod(fd, mode);
  }
  ssize_t ListXattr(const char* path, char* names, size_t size) override {
    return Fails("listxattr") ? -1 : TSaveCalls::ListXattr(path, names, size);
  }
  ssize_t GetXattr(const char* path, const char* name, void* value, size_t size) override {
    return Fails("getxattr") ? -1 : TSaveCalls::GetXattr(path, name, value, size);
  }
  int Fsetxattr(int fd, const char* name, const void* value, size_t size) override {
    return Fails("fsetxattr") ? -1 : TSaveCalls::Fsetxattr(fd, name, value, size);
  }
  int Ftruncate(int fd, off_t length) override {
    return Fails("ftruncate") ? -1 : TSaveCalls::Ftruncate(fd, length);
  }
  int Fsync(int fd) override { return Fails("fsync") ? -1 : TSaveCalls::Fsync(fd); }
  int Close(int fd) override {
    // A failed close still releases the descriptor, as on Linux.
    const bool fails = Fails("close");
    const int result = TSaveCalls::Close(fd);
    return fails ? -1 : result;
  }
  int Link(const char* from, const char* to) override {
    return Fails("link") ? -1 : TSaveCalls::Link(from, to);
  }
  int Rename(const char* from, const char* to) override {
    return Fails("rename") ? -1 : TSaveCalls::Rename(from, to);
  }
  int Exchange(const char* from, const char* to) override {
    return Fails("exchange") ? -1 : TSaveCalls::Exchange(from, to);
  }
  // Cleaning up never fails: only one call of a save fails.
  int Unlink(const char* path) override { return TSaveCalls::Unlink(path); }

  std::vector<std::string> Names;
  std::vector<mode_t> CreateModes;

 private:
  bool Fails(const char* name) {
    Names.push_back(name);
    if (static_cast<int>(Names.size()) != FailAt) return false;
    errno = Errnum;
    return true;
  }
  int FailAt;
  int Errnum;
  bool ShortWrites;
};
