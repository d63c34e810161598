// The errors of reading and writing files. EInOutError is the one error type of palette file
// input and output: it carries the operating-system code and the message the user reads.
// EFormatError is content that is not what its format promises, with the message naming the
// file. EImageError is what the image library found wrong with bytes it was given; the
// core turns it into an EFormatError that says which use the image was for. The
// application's default handler shows each.
#pragma once

#include <cerrno>
#include <stdexcept>
#include <string>

class EInOutError : public std::runtime_error {
 public:
  EInOutError(int errorCode, const std::string& message)
      : std::runtime_error(message), ErrorCode(errorCode) {}

  // The message for an errno value: "File not found", "Disk full", "I/O error 5", ...
  static EInOutError FromErrno(int errnum);
  // A file of odd length ends in half an entry.
  static EInOutError ReadBeyondEnd();

  const int ErrorCode;
};

class EFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A picture of more colours than a palette holds, which Palette from picture can still make
// a palette of.
class ETooManyColours : public EFormatError {
 public:
  using EFormatError::EFormatError;
};

class EImageError : public std::runtime_error {
 public:
  enum class TKind { TooLarge, Unreadable };
  // TooLarge: the library knew the canvas before decoding it (pixels); Unreadable: reason
  // is the library's own word for what was wrong.
  EImageError(TKind kind, const std::string& reason, long long pixels = 0)
      : std::runtime_error(reason), Kind(kind), Pixels(pixels) {}
  const TKind Kind;
  const long long Pixels;
};

// Throws the error for an errno value, the last system call's by default.
[[noreturn]] inline void RaiseIoError(int errnum = errno) {
  throw EInOutError::FromErrno(errnum);
}
