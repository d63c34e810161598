// The one error type of palette file input and output. It carries the operating-system
// code and the message the user reads; the application's default handler shows it.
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

// Throws the error for an errno value, the last system call's by default.
[[noreturn]] inline void RaiseIoError(int errnum = errno) {
  throw EInOutError::FromErrno(errnum);
}
