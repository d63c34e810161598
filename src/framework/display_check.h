// Whether the window can be shown at all. Qt aborts the process when its platform plugin
// cannot open the display; the program asks first and says plainly what is missing.
#pragma once

#include <optional>
#include <string>

// The one-line message for a display that cannot be opened, or nothing when the window can
// start. A platform other than X11 named in QT_QPA_PLATFORM (offscreen, wayland) is left to
// Qt; X11, Qt's choice here when none is named, is tried with a connection of its own. In a
// Wayland session without X (WAYLAND_DISPLAY set, DISPLAY not, no platform named) it names
// Qt's Wayland platform for the process.
std::optional<std::string> DisplayProblem();
