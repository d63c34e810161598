/*
 * Turns typed text into numbers, and numbers or lists into text for messages. StrToInt and
 * StrToDistance refuse bad text by throwing EConvertError with that text quoted, while
 * DecimalNumber returns nothing and leaves the wording to its caller.
 */
#include "core/numbers.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

int StrToInt(const std::string& text) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  while (first != last && *first == ' ') ++first;
  // from_chars takes a '-' but not a '+'; a '+' may not be followed by another sign.
  if (first != last && *first == '+' && (last - first == 1 || first[1] != '-')) ++first;
  int value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  // A value outside int's range comes back as an error; end short of last means something follows
  // the digits, even a blank.
  if (error != std::errc() || end != last) {
    throw EConvertError("'" + text + "' is not a valid integer value");
  }
  return value;
}

std::string IntToStr(long long value) {
  return std::to_string(value);
}

std::optional<double> DecimalNumber(const std::string& text) {
  const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
  const auto first = std::find_if_not(text.begin(), text.end(), space);
  const auto last = std::find_if_not(text.rbegin(), text.rend(), space).base();
  // In all-blank text first is the end and last the beginning, so the range must be tested before
  // it is copied.
  std::string digits = first < last ? std::string(first, last) : std::string();
  if (!digits.empty() && digits[0] == '+') digits.erase(0, 1);
  if (digits.empty() || digits[0] == '+') return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size() || std::isnan(value)) {
    return std::nullopt;
  }
  return value;
}

double StrToDistance(const std::string& text) {
  const std::optional<double> distance = DecimalNumber(text);
  // from_chars reads "inf" as a number and DecimalNumber lets it through, so infinity is refused
  // here.
  if (!distance || *distance < 0 || std::isinf(*distance)) {
    throw EConvertError("'" + text + "' is no distance: give a number, 0 or more (5, 2.5)");
  }
  return *distance;
}

std::string Listed(const std::vector<std::string>& items, const std::string& last) {
  std::string list;
  for (std::size_t k = 0; k < items.size(); ++k) {
    // Testing k == 0 first keeps the last word away from a lone item.
    list += (k == 0 ? "" : k + 1 == items.size() ? " " + last + " " : ", ") + items[k];
  }
  return list;
}

std::string Capitalised(std::string text) {
  // toupper is undefined for negative values, which a plain char may hold.
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

std::string Thousands(long long n) {
  const std::string digits = std::to_string(n);
  const std::size_t first = n < 0 ? 1 : 0;
  std::string text = digits.substr(0, first);
  for (std::size_t k = first; k < digits.size(); ++k) {
    // A comma goes where a multiple of three digits remains: -1234 gets one with 3 left, "-1,234";
    // k > first prevents "-,123".
    if (k > first && (digits.size() - k) % 3 == 0) text += ',';
    text += digits[k];
  }
  return text;
}
