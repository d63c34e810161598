// The command line's words, parsed as the system gave them: names are bytes, never decoded,
// so a file name that is no valid text keeps its bytes. Options are long options, written
// with one dash or two ("-from", "--from"), their value the next word or after "=" ("--to=h");
// "--" ends the options; every other word is positional, wherever it stands.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/numbers.h"

struct TOptionSpec {
  std::vector<std::string> Names;  // "h" and "help" are one option
  bool TakesValue = false;
};

class TArguments {
 public:
  // Parses the words after the program's name. A word that names no option, a value missing
  // or a value given to an option that takes none is an error, its text kept in Error().
  TArguments(std::span<const std::string> words, std::span<const TOptionSpec> options);

  const std::optional<std::string>& Error() const { return ErrorText; }
  bool IsSet(const std::string& name) const;
  // The value the option was given last; empty when it was not given.
  std::string Value(const std::string& name) const;
  const std::vector<std::string>& Positional() const { return Words; }

 private:
  const TOptionSpec* Find(const std::string& name) const;

  std::span<const TOptionSpec> Options;
  // Each option given, under its first name, with its value, in the order given.
  std::vector<std::pair<std::string, std::string>> Given;
  std::vector<std::string> Words;
  std::optional<std::string> ErrorText;
};

// A whole number written in decimal, perhaps signed and surrounded by spaces; nothing else.
std::optional<long long> WholeNumber(const std::string& text);
