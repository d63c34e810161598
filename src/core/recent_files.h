// The list of palettes opened, imported or saved last, newest first, and the text of the
// settings file that keeps it.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t RecentFilesKept = 10;

// The list once path was opened, imported or saved: it comes first, once, and only the
// newest RecentFilesKept stay.
std::vector<std::string> WithRecentFile(std::vector<std::string> list, const std::string& path);
// The list without path.
std::vector<std::string> WithoutFile(std::vector<std::string> list, const std::string& path);

// Where a window of the program was last, and how large: its frame on the screen.
struct TWindowPlace {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  friend bool operator==(const TWindowPlace&, const TWindowPlace&) = default;
};

// Where a window may go on the screens (each screen's room, without its panels): the place
// asked for when the whole of its title bar (titleHeight tall, across its width) lies on one
// screen, its size bounded by that screen's room; nothing when it lies on none. The sums are
// made wide enough that no place read from a file can overflow them.
std::optional<TWindowPlace> PlaceOnScreens(const TWindowPlace& place, int titleHeight,
                                           const std::vector<TWindowPlace>& screens);

// What the settings file keeps: the list of recent files, the places of the windows that
// remember theirs, by name ("compare", "preview"), and how the palette is seen (the machine,
// the banks, the tile size, the levels: core/machine_view.h), by key.
struct TSettings {
  std::vector<std::string> RecentFiles;
  std::map<std::string, TWindowPlace> Places = {};
  std::map<std::string, std::string> View = {};
  // The words the user named for a recent file, by its path: an encoding's name (bgr555le);
  // a file not here is read in the program's own. Only recent files keep theirs.
  std::map<std::string, std::string> FileWords = {};
  friend bool operator==(const TSettings&, const TSettings&) = default;
};

// The keys of the view's group; their values are short words of [a-z0-9].
inline constexpr const char* ViewKeys[] = {"machine", "layer",        "encoding", "banks",
                                           "first",   "reserve-zero", "tile",     "levels"};

// The settings file is an INI file that Qt's settings read too:
//   [recent]
//   files=/a/sea.col, /b/sky%20blue.col
//   words=rgb565le, bgr555le
//   [windows]
//   preview=@Rect(800 40 660 540)
//   [view]
//   machine=snes
//   layer=bg
// each name percent-encoded (bytes stay bytes, and nothing in a name needs quoting), the
// words a file each, in the list's order, only when a recent file has words of its own, the
// windows' and the view's groups only when they hold something. The reader takes what the writer
// writes and nothing else: anything else is no settings of this program's, and nothing, with why in
// why.
std::string SettingsText(const TSettings& settings);
std::optional<TSettings> ReadSettingsText(std::string_view text, std::string* why = nullptr);
