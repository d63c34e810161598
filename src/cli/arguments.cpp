/*
 * Sorts the command line into options and positional words in one pass, then answers questions
 * about them. The constructor looks up each option with Find and stores it under the first of its
 * names; IsSet and Value translate the name they are asked for in the same way, so any alias
 * matches. Parsing goes on after an error, and the caller learns of it from Error(). WholeNumber
 * stands apart and turns a text into a number.
 */
#include "cli/arguments.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

// Options is only a view, so the option list must outlive this object; the words are copied.
TArguments::TArguments(std::span<const std::string> words, std::span<const TOptionSpec> options)
    : Options(options) {
  std::vector<std::string> unknown;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "--") {
      Words.insert(Words.end(), words.begin() + static_cast<std::ptrdiff_t>(i) + 1, words.end());
      break;
    }
    // A lone "-" is positional, as is an empty word.
    if (word.size() < 2 || word[0] != '-') {
      Words.push_back(word);
      continue;
    }
    const std::string body = word.substr(word[1] == '-' ? 2 : 1);
    const std::size_t equals = body.find('=');
    // Without "=", equals is npos and the name is the whole body; "--to=h" gives "to", and its
    // value "h".
    const std::string name = body.substr(0, equals);
    const TOptionSpec* option = Find(name);
    if (!option) {
      unknown.push_back(name);
      // The word after an unknown option is not skipped, so it is parsed on its own.
      continue;
    }
    std::string value;
    if (option->TakesValue) {
      if (equals != std::string::npos) {
        value = body.substr(equals + 1);
      } else if (i + 1 < words.size()) {
        // The next word is taken whatever it looks like, even with a leading dash.
        value = words[++i];
      } else {
        // Only the first error of this kind is kept.
        if (!ErrorText) ErrorText = "Missing value after '" + word + "'.";
        continue;
      }
    } else if (equals != std::string::npos) {
      if (!ErrorText)
        ErrorText = "Unexpected value after '" + word.substr(0, word.find('=')) + "'.";
      continue;
    }
    Given.emplace_back(option->Names.front(), value);
  }
  if (unknown.size() == 1) {
    // Unknown options replace any error noted during the pass.
    ErrorText = "Unknown option '" + unknown.front() + "'.";
  } else if (!unknown.empty()) {
    std::string list;
    for (const std::string& name : unknown) list += (list.empty() ? "" : ", ") + name;
    ErrorText = "Unknown options: " + list + ".";
  }
}

const TOptionSpec* TArguments::Find(const std::string& name) const {
  for (const TOptionSpec& option : Options) {
    if (std::find(option.Names.begin(), option.Names.end(), name) != option.Names.end()) {
      return &option;
    }
  }
  return nullptr;
}

bool TArguments::IsSet(const std::string& name) const {
  const TOptionSpec* option = Find(name);
  return option && std::any_of(Given.begin(), Given.end(), [&](const auto& given) {
           return given.first == option->Names.front();
         });
}

std::string TArguments::Value(const std::string& name) const {
  const TOptionSpec* option = Find(name);
  if (!option) return {};
  // Searching from the end makes the last value given win.
  for (auto given = Given.rbegin(); given != Given.rend(); ++given) {
    if (given->first == option->Names.front()) return given->second;
  }
  return {};
}

namespace {

std::string Trimmed(const std::string& text) {
  const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
  const auto first = std::find_if_not(text.begin(), text.end(), space);
  const auto last = std::find_if_not(text.rbegin(), text.rend(), space).base();
  // For blank text first is the end and last the beginning, so the result is empty.
  return first < last ? std::string(first, last) : std::string();
}

}  // namespace

std::optional<long long> WholeNumber(const std::string& text) {
  std::string digits = Trimmed(text);
  if (!digits.empty() && digits[0] == '+') digits.erase(0, 1);
  if (digits.empty() || digits[0] == '+') return std::nullopt;
  long long value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Trailing characters, as in "12x", and values beyond long long are both refused.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}
