// The command line's usage errors and helps as tables: the words, the status, and what each
// stream says. A usage error is one line and where to read more; a command's help is its own.
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <sstream>

#include "core/version.h"

namespace {

// The help test walks this list twice: for the command whose help is asked, and for the others
// that must not appear in it.
const char* const Verbs[] = {"convert", "info", "diff", "remap", "quantize", "tiles"};

// Status is -1 when the command line gave no exit code, which matches neither the 0 nor the 2
// expected below.
struct TRun {
  int Status = -1;
  std::string Out;
  std::string Err;
};

// Runs the command line on the words, with standard output and error caught.
TRun RunWords(const std::vector<std::string>& words) {
  // The program's name takes the place of argv[0], ahead of the words under test.
  std::vector<std::string> all = {"tinvar"};
  all.insert(all.end(), words.begin(), words.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of all, so all must not grow or change once they are taken.
  for (std::string& word : all) argv.push_back(word.data());
  // As for main, a null pointer ends the array and is not part of the count passed on.
  argv.push_back(nullptr);
  std::ostringstream out;
  std::ostringstream err;
  // Initialising each guard swaps the stream's buffer and keeps the old one; the destructor puts
  // it back, also when the call throws. The guards are declared after out and err, so they are
  // destroyed first and neither stream is left writing to a dead buffer.
  struct TCaught {
    std::ostream& Stream;
    std::streambuf* Kept;
    ~TCaught() { Stream.rdbuf(Kept); }
  } caughtOut{std::cout, std::cout.rdbuf(out.rdbuf())},
      caughtErr{std::cerr, std::cerr.rdbuf(err.rdbuf())};
  const TStartUp startUp = RunCommandLine(static_cast<int>(all.size()), argv.data());
  // None of the words these tests pass may leave a file for the window to open.
  EXPECT_TRUE(startUp.Files.empty());
  return {startUp.ExitCode.value_or(-1), out.str(), err.str()};
}

// Names the failing case in a trace: {"info", "a.col"} gives "info a.col".
std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

// Blank lines are kept, but a final newline adds none: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(CommandLine, AUsageErrorIsOneLineAndWhereToReadMore) {
  // The ending shared by the cases whose command is not known, whether it stands first or after
  // --help.
  const std::string commands = "; the commands are convert, info, diff, remap, quantize and tiles";
  struct TCase {
    std::vector<std::string> Words;
    std::string Verb;  // empty when none was recognised
    std::string Said;
  } cases[] = {
      {{"convert", "--frobnicate", "a.col", "b.gpl"}, "convert", "Unknown option 'frobnicate'."},
      {{"convert", "a.col", "--to"}, "convert", "Missing value after '--to'."},
      {{"convert", "a.col"}, "convert", "convert takes INPUT and OUTPUT"},
      {{"convert", "--output-dir", "out", "a.col"}, "convert", "--output-dir needs --to"},
      {{"convert", "--to", "bmp", "a.col", "b.bmp"},
       "convert",
       "unknown format; see tinvar --help for the formats"},
      {{"info", "-x", "-y", "a.col"}, "info", "Unknown options: x, y."},
      {{"info", "a.col", "--simulate"}, "info", "Missing value after '--simulate'."},
      {{"info"}, "info", "info takes one FILE"},
      {{"info", "--levels", "bright", "a.col"}, "info", "--levels takes shifted, full or measured"},
      {{"diff", "--frobnicate=1", "a.col", "b.col"}, "diff", "Unknown option 'frobnicate'."},
      {{"diff", "a.col", "b.col", "--threshold"}, "diff", "Missing value after '--threshold'."},
      {{"diff", "a.col"}, "diff", "diff takes two files, A and B"},
      {{"remap", "--frobnicate", "a.png", "p.col", "o.png"},
       "remap",
       "Unknown option 'frobnicate'."},
      {{"remap", "a.png", "p.col", "o.png", "--dither"},
       "remap",
       "Missing value after '--dither'."},
      {{"remap", "a.png", "p.col"}, "remap", "remap takes IMAGE, PALETTE and OUT.png"},
      {{"remap", "--dither", "atkinson", "a.png", "p.col", "o.png"},
       "remap",
       "--dither takes none, fs, bayer or pattern"},
      {{"quantize", "--frobnicate", "a.png", "o.col"}, "quantize", "Unknown option 'frobnicate'."},
      {{"quantize", "a.png", "o.col", "--colours"}, "quantize", "Missing value after '--colours'."},
      {{"quantize", "a.png"}, "quantize", "quantize takes IMAGE and OUT"},
      {{"quantize", "--colours", "0", "a.png", "o.col"},
       "quantize",
       "--colours takes a number from 1 to 256"},
      {{"tiles", "--machine", "snes", "--frobnicate", "a.png"},
       "tiles",
       "Unknown option 'frobnicate'."},
      {{"tiles", "a.png", "--machine"}, "tiles", "Missing value after '--machine'."},
      {{"tiles", "--machine", "snes", "--tiles", "o.chr"},
       "tiles",
       "tiles takes one IMAGE, or several for one set"},
      {{"tiles", "--tiles", "o.chr", "a.png"},
       "tiles",
       "tiles takes --machine NAME: the tiles are its own"},
      {{"tiles", "--help", "--frobnicate"}, "tiles", "Unknown option 'frobnicate'."},
      {{"--frobnicate"}, "", "unknown option --frobnicate"},
      {{"a.col", "--frobnicate"}, "", "unknown option --frobnicate"},
      {{"--help", "--frobnicate"}, "", "Unknown option 'frobnicate'."},
      {{"convrt", "--to", "gpl", "a.col", "b.gpl"}, "", "unknown command 'convrt'" + commands},
      {{"tile", "--help"}, "", "unknown command 'tile'" + commands},
      {{"--help", "quantise"}, "", "unknown command 'quantise'" + commands},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(Joined(c.Words));
    const TRun run = RunWords(c.Words);
    // The prefix names the command only once it was recognised: {"info"} expects "tinvar info:
    // info takes one FILE" and then "Try 'tinvar info --help'", while {"--frobnicate"} expects
    // plain "tinvar" in both places.
    const std::string tinvar = c.Verb.empty() ? "tinvar" : "tinvar " + c.Verb;
    EXPECT_EQ(run.Status, 2);
    // The whole text is compared, so an extra line or a missing final newline fails too.
    EXPECT_EQ(run.Err, tinvar + ": " + c.Said + "\nTry '" + tinvar + " --help'\n");
    EXPECT_EQ(run.Out, "");
  }
}

// Takes the whole help first, as the measure for the rest, then asks for each command's help in
// four ways and checks that it opens with that command's usage, shows no other command's and adds
// no line of its own.
TEST(CommandLine, EachCommandsHelpIsItsOwnAndPartOfTheWholeHelp) {
  const TRun whole = RunWords({"--help"});
  // Stops the test here on failure, since everything after compares with this text.
  ASSERT_EQ(whole.Status, 0);
  EXPECT_EQ(whole.Err, "");
  // Searching backwards from position 0 can match only at the start, so a result of 0 means the
  // text begins with these words.
  EXPECT_EQ(whole.Out.rfind(std::string(Product::Description) + "\n\nUsage:\n", 0), 0u);
  EXPECT_EQ(RunWords({"-h"}).Out, whole.Out);
  const std::vector<std::string> wholeLines = Lines(whole.Out);
  for (const char* verb : Verbs) {
    // Help may be asked before or after the command, and in the last form after an option and a
    // file, where it must still win over running the command.
    for (const std::vector<std::string>& words : {std::vector<std::string>{verb, "--help"},
                                                  {verb, "-h"},
                                                  {"--help", verb},
                                                  {verb, "--machine", "snes", "a.png", "--help"}}) {
      SCOPED_TRACE(Joined(words));
      const TRun run = RunWords(words);
      EXPECT_EQ(run.Status, 0);
      EXPECT_EQ(run.Err, "");
      EXPECT_EQ(run.Out.rfind("Usage:\n  tinvar " + std::string(verb) + " ", 0), 0u) << run.Out;
      for (const char* other : Verbs) {
        // Comparing pointers is enough, as both come from Verbs and the same element has the same
        // address.
        if (other == verb) continue;
        // The two spaces before and the one after pick out a usage line, so another command's name
        // inside a sentence does not fail the test.
        EXPECT_EQ(run.Out.find("  tinvar " + std::string(other) + " "), std::string::npos)
            << other << " in " << run.Out;
      }
      // Every line of it is a line of the whole help: the text is written once.
      for (const std::string& line : Lines(run.Out)) {
        EXPECT_NE(std::find(wholeLines.begin(), wholeLines.end(), line), wholeLines.end()) << line;
      }
    }
  }
}

}  // namespace
