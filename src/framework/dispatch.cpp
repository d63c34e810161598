/*
 * Runs event handlers behind one catch and keeps the error handler and title in function-local
 * statics, ready on first use.
 */
#include "framework/dispatch.h"

namespace {

std::function<void(const std::exception&)>& ErrorHandler() {
  static std::function<void(const std::exception&)> handler;
  return handler;
}

std::string& Title() {
  static std::string title;
  return title;
}

}  // namespace

void Dispatch(const std::function<void()>& handler) {
  if (!handler) return;
  try {
    handler();
  } catch (const std::exception& error) {
    // Rethrows the original exception, its type intact. Anything not derived from std::exception
    // passes through uncaught.
    if (!ErrorHandler()) throw;
    ErrorHandler()(error);
  }
}

void SetErrorHandler(std::function<void(const std::exception&)> handler) {
  ErrorHandler() = std::move(handler);
}

const std::string& ApplicationTitle() {
  return Title();
}

void SetApplicationTitle(const std::string& title) {
  Title() = title;
}
