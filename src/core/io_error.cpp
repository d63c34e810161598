#include "core/io_error.h"

#include <cerrno>

namespace {

// The code a file of odd length reports; it is no errno value, so it cannot clash.
constexpr int ReadBeyondEndCode = 100;

}  // namespace

EInOutError EInOutError::FromErrno(int errnum) {
  switch (errnum) {
    case ENOENT:
      return {errnum, "File not found"};
    case ENAMETOOLONG:
    case ENOTDIR:
    case ELOOP:
    case EINVAL:
      return {errnum, "Invalid filename"};
    case EMFILE:
    case ENFILE:
      return {errnum, "Too many open files"};
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:  // a folder is never a palette, to read or to replace
      return {errnum, "File access denied"};
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return {errnum, "Disk full"};
    default:
      return {errnum, "I/O error " + std::to_string(errnum)};
  }
}

EInOutError EInOutError::ReadBeyondEnd() {
  return {ReadBeyondEndCode, "Read beyond end of file"};
}
