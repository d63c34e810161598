// The program's command line: the commands that run without a window (convert, info, diff,
// remap, quantize, tiles, each with a help of its own; --help, --version) and the files the
// window is to open.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct TStartUp {
  std::optional<int> ExitCode;     // set when a command ran: the program ends with it
  std::vector<std::string> Files;  // otherwise, the files the window opens
};

// Runs a command when the arguments name one, with no window and no display; otherwise
// says which files to open. Exit codes: 0 done, 1 a file failed, 2 a usage error, which is
// told in one line on standard error, then the help to read ("Try 'tinvar tiles --help'").
TStartUp RunCommandLine(int argc, char** argv);
