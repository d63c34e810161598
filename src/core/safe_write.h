// The one way the program replaces a file: the new bytes go to a temporary file beside the
// target, are synced, and are renamed over the target only when complete, so a failed save
// never destroys the file it would have replaced. Every format and command writes through it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>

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

// Replaces (or creates) the file at path with bytes. Throws EInOutError; on failure the
// target is untouched and no temporary file is left behind.
void WriteFileSafely(const std::string& path, std::span<const std::uint8_t> bytes);
void WriteFileSafely(const std::string& path, std::span<const std::uint8_t> bytes,
                     TSaveCalls& calls);
