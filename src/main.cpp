// Tinvar starts here: a command of the command line, or the application, its main window
// (opening the file the command line names) and the event loop.
#include "core/version.h"
#include "framework/application.h"
#include "framework/command_line.h"
#include "main_window.h"

int main(int argc, char* argv[]) {
  const TStartUp startUp = RunCommandLine(argc, argv);
  if (startUp.ExitCode) return *startUp.ExitCode;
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
