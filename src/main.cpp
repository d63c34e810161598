// Tinvar starts here: a command of the command line, or the application, its main window
// (opening the file the command line names) and the event loop.
#include <cstdio>
#include <optional>
#include <string>

#include "cli/command_line.h"
#include "core/safe_write.h"
#include "core/version.h"
#include "framework/application.h"
#include "framework/display_check.h"
#include "main_window.h"

int main(int argc, char* argv[]) {
  const TStartUp startUp = RunCommandLine(argc, argv);
  if (startUp.ExitCode) return *startUp.ExitCode;
  if (const std::optional<std::string> problem = DisplayProblem()) {
    std::fprintf(stderr, "%s\n", problem->c_str());
    return 1;
  }
  // A save that rewrote a file in place and was cut short is put back before anything else.
  for (const std::string& message : RecoverInterruptedRewrites()) {
    std::fprintf(stderr, "%s\n", message.c_str());
  }
  TApplication application(argc, argv);
  application.SetVersionRecord(Product::Description, Product::Version);
  application.SetDesktopIdentity("org.tinvar.Tinvar", ":/org.tinvar.Tinvar.png");
  TMainWindow form;
  form.Show();
  if (!startUp.Files.empty()) {
    application.RunWhenStarted([&] { form.OpenFromCommandLine(startUp.Files.front()); });
  }
  return application.Run();
}
