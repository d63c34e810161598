// A file opened for reading, once the file system has said it is a regular file: a FIFO or
// a device would never end, and opening one may have effects of its own. It is checked
// again once open, never gets a controlling terminal, closes on exec, and closes however the
// reading ends.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class TRegularFile {
 public:
  // accessMode is O_RDONLY or O_RDWR. Throws EInOutError: "File access denied" for what is
  // not a regular file.
  TRegularFile(const std::string& path, int accessMode);
  ~TRegularFile();
  TRegularFile(const TRegularFile&) = delete;
  TRegularFile& operator=(const TRegularFile&) = delete;

  // The size the file system gave when the file was opened.
  long long Size() const { return StatSize; }
  // Reads until the buffer is full or the file ends; returns the number of bytes read.
  std::size_t ReadUpTo(std::span<std::uint8_t> buffer);

 private:
  int Fd = -1;
  long long StatSize = 0;
};

// Reads a whole file of at most limit bytes, deciding from the file system first that it
// is a regular file. Throws EInOutError, or EFormatError for a larger file: "sea.hex: too
// large for a palette; expected at most 32 MiB", where what is "a palette".
std::vector<std::uint8_t> ReadWholeFile(const std::string& path, std::size_t limit,
                                        const std::string& what);
