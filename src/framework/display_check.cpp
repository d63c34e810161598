/*
 * Decides from the environment whether a window can open, and tries an X connection only when Qt
 * would use X11.
 */
#include "framework/display_check.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// A variable that is present but empty counts as not set.
bool Set(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

}  // namespace

std::optional<std::string> DisplayProblem() {
  // A Wayland session without X: Qt draws on Wayland itself, where the user chose nothing.
  if (!Set("QT_QPA_PLATFORM") && !Set("DISPLAY") && Set("WAYLAND_DISPLAY")) {
    ::setenv("QT_QPA_PLATFORM", "wayland", 1);
    return std::nullopt;
  }
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  // Matches "xcb" at the start only, so "xcb;wayland" is still tried below.
  if (platform != nullptr && *platform != '\0' && std::string(platform).rfind("xcb", 0) != 0) {
    return std::nullopt;
  }
  const std::string advice =
      ": the window needs a desktop session; the command-line tools (tinvar --help) work "
      "without one";
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    return "tinvar: cannot open a display, since DISPLAY is not set" + advice;
  }
  xcb_connection_t* connection = xcb_connect(display, nullptr);
  // xcb_connect returns an object even on failure, so the error is read from it, before the
  // disconnect that frees it.
  const bool refused = xcb_connection_has_error(connection) != 0;
  xcb_disconnect(connection);
  if (!refused) return std::nullopt;
  return "tinvar: cannot open the display '" + std::string(display) + "'" + advice;
}
