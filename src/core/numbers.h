// Number conversion in the program's own terms.
#pragma once

#include <stdexcept>
#include <string>

// Text that is not an integer.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a signed decimal integer; leading blanks are allowed, nothing else around the digits.
// Throws EConvertError "'<text>' is not a valid integer value".
int StrToInt(const std::string& text);
std::string IntToStr(long long value);
