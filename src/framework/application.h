// The application object: the event loop, the application title and the default error
// handler. Every event handler of the program runs through Dispatch, so an error that
// leaves a handler is shown in the error box and the program goes on.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "framework/dispatch.h"

namespace QtSide {
class App;
}

class TApplication {
 public:
  TApplication(int& argc, char** argv);
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // The title names the program in its boxes; it is kept apart from any window caption.
  const std::string& Title() const { return ApplicationTitle(); }
  void SetTitle(const std::string& title) { SetApplicationTitle(title); }

  // Shows the error's message, with a full stop appended, in the error box.
  void HandleException(const std::exception& error);
  int Run();
  // The product name and version the program reports, e.g. to the desktop.
  void SetVersionRecord(const std::string& productName, const std::string& version);
  // The program's place on the desktop: its desktop entry's name, and the icon of every
  // window, from the program's resources.
  void SetDesktopIdentity(const std::string& desktopFileName, const std::string& iconResource);
  // Runs a handler once the event loop has started, as if an event had asked for it.
  void RunWhenStarted(const std::function<void()>& handler);

 private:
  std::unique_ptr<QtSide::App> QtApplication;
};

extern TApplication* Application;
