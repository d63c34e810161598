// The command line's words as a table: which options are set with which values, which words
// are positional, and what is said of words that are wrong. Names keep their bytes.
#include "cli/arguments.h"

#include <gtest/gtest.h>

namespace {

// Each option has its names and whether it takes a value. The names h and help belong to one
// option, so setting either must make both read as set.
const TOptionSpec Options[] = {{{"from"}, true}, {{"to"}, true}, {{"h", "help"}, false}};

// The rows cover one dash or two, a value after an equals sign or in the next word, and a repeated
// option, where the last value wins. A lone dash is positional, and so is every word after a
// double dash. A wrong option is reported without losing the positional words around it.
TEST(Arguments, OptionsValuesAndPositionalWords) {
  struct TCase {
    std::vector<std::string> Words;
    std::string From;
    std::string To;
    bool Help;
    std::vector<std::string> Positional;
    std::string Error;
  } cases[] = {
      {{"convert", "--from", "gpl", "a", "b"}, "gpl", "", false, {"convert", "a", "b"}, ""},
      {{"-from=gpl", "--to=h", "a"}, "gpl", "h", false, {"a"}, ""},
      {{"--to", "col", "--to", "act", "x"}, "", "act", false, {"x"}, ""},
      {{"-h"}, "", "", true, {}, ""},
      {{"--help"}, "", "", true, {}, ""},
      {{"--", "--to", "-"}, "", "", false, {"--to", "-"}, ""},
      {{"-", "a"}, "", "", false, {"-", "a"}, ""},
      {{"--to=", "a"}, "", "", false, {"a"}, ""},
      {{"a\xff", "--to", "\xfe"}, "", "\xfe", false, {"a\xff"}, ""},
      {{"convert", "--frobnicate", "a"},
       "",
       "",
       false,
       {"convert", "a"},
       "Unknown option 'frobnicate'."},
      {{"-x", "--y"}, "", "", false, {}, "Unknown options: x, y."},
      {{"a", "--from"}, "", "", false, {"a"}, "Missing value after '--from'."},
      {{"--help=yes"}, "", "", false, {}, "Unexpected value after '--help'."},
  };
  for (const TCase& c : cases) {
    std::string words;
    for (const std::string& word : c.Words) words += word + " ";
    SCOPED_TRACE(words);
    const TArguments arguments(c.Words, Options);
    EXPECT_EQ(arguments.Value("from"), c.From);
    EXPECT_EQ(arguments.Value("to"), c.To);
    EXPECT_EQ(arguments.IsSet("h"), c.Help);
    EXPECT_EQ(arguments.IsSet("help"), c.Help);
    EXPECT_EQ(arguments.Positional(), c.Positional);
    // No error reads as an empty text, so a row that expects none also fails on any message.
    EXPECT_EQ(arguments.Error().value_or(""), c.Error);
  }
}

TEST(Arguments, NumbersAreWholeOrDecimalAndNothingElse) {
  EXPECT_EQ(WholeNumber("16"), 16);
  EXPECT_EQ(WholeNumber(" +16 "), 16);
  EXPECT_EQ(WholeNumber("-3"), -3);
  // The last text has twenty digits, more than 64 bits can hold, and must be refused rather than
  // wrapped or clamped.
  for (const char* text : {"", " ", "16x", "1.5", "0x10", "++1", "99999999999999999999"}) {
    EXPECT_EQ(WholeNumber(text), std::nullopt) << text;
  }
  EXPECT_EQ(DecimalNumber("2.5"), 2.5);
  EXPECT_EQ(DecimalNumber("1e2"), 100);
  // The word nan is refused although the standard library's parsers accept it as a number, and a
  // comma is no decimal point.
  for (const char* text : {"", "nan", "2.5.1", "two", "1,5"}) {
    EXPECT_EQ(DecimalNumber(text), std::nullopt) << text;
  }
}

}  // namespace
