#include "core/numbers.h"

#include <charconv>

int StrToInt(const std::string& text) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  while (first != last && *first == ' ') ++first;
  // from_chars takes a '-' but not a '+'; a '+' may not be followed by another sign.
  if (first != last && *first == '+' && (last - first == 1 || first[1] != '-')) ++first;
  int value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last) {
    throw EConvertError("'" + text + "' is not a valid integer value");
  }
  return value;
}

std::string IntToStr(long long value) {
  return std::to_string(value);
}
