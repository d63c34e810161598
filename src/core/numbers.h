// Number conversion in the program's own terms.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// Text that is not an integer.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a signed decimal integer; leading blanks are allowed, nothing else around the digits.
// Throws EConvertError "'<text>' is not a valid integer value".
int StrToInt(const std::string& text);
std::string IntToStr(long long value);
// A decimal number, perhaps in exponent form and surrounded by blanks; nothing else, and
// never "nan".
std::optional<double> DecimalNumber(const std::string& text);
// A distance between colours (OKLab x 100) as the user types it: a decimal, 0 or more.
// Throws EConvertError "'<text>' is no distance: give a number, 0 or more (5, 2.5)".
double StrToDistance(const std::string& text);

// A count as a sentence gives it: "1,024".
std::string Thousands(long long n);
// A message as a sentence begins: its first letter a capital.
std::string Capitalised(std::string text);
// Items as a sentence lists them: "a", "a and b", "a, b and c" (or "or" as the last word).
std::string Listed(const std::vector<std::string>& items, const std::string& last = "and");
