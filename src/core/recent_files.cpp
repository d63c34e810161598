/*
 * Keeps the recent list in order, fits a remembered window onto the present screens, and turns
 * TSettings into the settings file's text and back. SettingsText and ReadSettingsText mirror each
 * other: both go through the recent, windows and view groups in that fixed order, so a change to
 * one needs its match in the other. File names pass through Encoded and Decoded, windows' places
 * through PlaceText and ReadPlace. Nothing is kept between calls and no file is touched: the
 * caller brings the text and takes it away.
 */
#include "core/recent_files.h"

#include <algorithm>
#include <charconv>

// Taking path out before putting it in front moves a listed file instead of doubling it: a, b, c
// with c opened again gives c, a, b.
std::vector<std::string> WithRecentFile(std::vector<std::string> list, const std::string& path) {
  list = WithoutFile(std::move(list), path);
  list.insert(list.begin(), path);
  // The cut comes after the removal, so opening a listed file again in a full list loses no other
  // file.
  if (list.size() > RecentFilesKept) list.resize(RecentFilesKept);
  return list;
}

std::vector<std::string> WithoutFile(std::vector<std::string> list, const std::string& path) {
  list.erase(std::remove(list.begin(), list.end(), path), list.end());
  return list;
}

// The first screen in the list's order that holds the title bar decides; a title bar spread over
// two screens counts as on neither. A place at left 1800, 800 wide, on a screen 1920 wide ends at
// 2600 and is refused.
std::optional<TWindowPlace> PlaceOnScreens(const TWindowPlace& place, int titleHeight,
                                           const std::vector<TWindowPlace>& screens) {
  const long long left = place.Left;
  const long long top = place.Top;
  for (const TWindowPlace& screen : screens) {
    const long long right = static_cast<long long>(screen.Left) + screen.Width;
    const long long bottom = static_cast<long long>(screen.Top) + screen.Height;
    // Bounded before the test, so a window wider than the screen can still pass, but only with its
    // left edge exactly on the screen's.
    const long long width = std::min<long long>(place.Width, screen.Width);
    const bool titleOn = left >= screen.Left && left + width <= right && top >= screen.Top &&
                         top + titleHeight <= bottom;
    if (!titleOn || place.Width <= 0 || place.Height <= 0) continue;
    // Only the room below the title bar counts: on a screen ending at 1080, top 100 and a title of
    // 30 leave 950, so a height of 1200 becomes 950.
    const long long height = std::min<long long>(place.Height, bottom - top - titleHeight);
    if (height <= 0) continue;
    return TWindowPlace{place.Left, place.Top, static_cast<int>(width), static_cast<int>(height)};
  }
  return std::nullopt;
}

namespace {

constexpr std::string_view Group = "[recent]";
constexpr std::string_view Key = "files=";
constexpr std::string_view WordsKey = "words=";
// The word of a file whose words the user never named.
constexpr std::string_view OwnWordsName = "rgb565le";
// An empty list, as Qt's settings wrote it.
constexpr std::string_view EmptyList = "@Invalid()";

// Bytes that stand for themselves, in ASCII whatever the locale.
bool Unreserved(unsigned char c) {
  // Comma, space and '%' are not among them, so in the list they can only be separators and the
  // start of an escape.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~' || c == '/';
}

// The value of one hexadecimal digit, or -1. Small letters are taken too, though Encoded writes
// capitals.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string Encoded(const std::string& name) {
  static const char* const Digits = "0123456789ABCDEF";
  std::string text;
  for (const char c : name) {
    // Unsigned first: where char is signed, a byte above 127 would be negative and its shifted
    // value no index into Digits.
    const auto byte = static_cast<unsigned char>(c);
    if (Unreserved(byte)) {
      text += c;
    } else {
      text += '%';
      text += Digits[byte >> 4];
      text += Digits[byte & 15];
    }
  }
  return text;
}

// Undoes Encoded, and refuses a byte that Encoded would have escaped.
std::optional<std::string> Decoded(std::string_view text) {
  std::string name;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c != '%') {
      if (!Unreserved(c)) return std::nullopt;
      name += text[i];
      continue;
    }
    // A digit beyond the end counts as no digit, so a text cut short, such as "a%2", is refused
    // without reading past it.
    const int high = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
    const int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
    if (high < 0 || low < 0) return std::nullopt;
    // "%2C" gives 2 << 4 | 12 = 44, the comma.
    name += static_cast<char>(high << 4 | low);
    i += 2;
  }
  // No file has an empty name, so a doubled or trailing comma in the list refuses the whole text.
  if (name.empty()) return std::nullopt;
  return name;
}

// A word of the settings' own: 1 to 16 of [a-z0-9].
bool ShortWord(std::string_view value) {
  // all_of holds for no characters at all, so emptiness needs its own test.
  return !value.empty() && value.size() <= 16 &&
         std::all_of(value.begin(), value.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
}

constexpr std::string_view WindowsGroup = "[windows]";
constexpr std::string_view ViewGroup = "[view]";
// The windows that remember their place.
const char* const PlaceNames[] = {"compare", "preview"};

std::string PlaceText(const TWindowPlace& place) {
  return "@Rect(" + std::to_string(place.Left) + " " + std::to_string(place.Top) + " " +
         std::to_string(place.Width) + " " + std::to_string(place.Height) + ")";
}

// "@Rect(L T W H)": four whole numbers, the size positive; nothing else.
std::optional<TWindowPlace> ReadPlace(std::string_view text) {
  constexpr std::string_view open = "@Rect(";
  // The opening ends in '(' and the text must end in ')', so the text is longer than the opening
  // and the length taken below cannot wrap.
  if (text.substr(0, open.size()) != open || text.empty() || text.back() != ')') {
    return std::nullopt;
  }
  text = text.substr(open.size(), text.size() - open.size() - 1);
  int values[4] = {};
  for (int k = 0; k < 4; ++k) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars takes a minus sign but no plus and no leading space, and fails on a number too
    // large for an int; two spaces between numbers are therefore refused.
    const auto [end, error] = std::from_chars(first, last, values[k]);
    if (error != std::errc() || end == first) return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - first));
    if (k < 3) {
      if (text.empty() || text.front() != ' ') return std::nullopt;
      text.remove_prefix(1);
    }
  }
  if (!text.empty() || values[2] <= 0 || values[3] <= 0) return std::nullopt;
  return TWindowPlace{values[0], values[1], values[2], values[3]};
}

}  // namespace

std::string SettingsText(const TSettings& settings) {
  std::string list;
  for (const std::string& file : settings.RecentFiles) {
    list += (list.empty() ? "" : ", ") + Encoded(file);
  }
  // Encoded escapes '@' and '(', so no file's name can be mistaken for the mark of an empty list.
  std::string text = std::string(Group) + "\n" + std::string(Key) +
                     (settings.RecentFiles.empty() ? std::string(EmptyList) : list) + "\n";
  const bool wordsNamed =
      std::any_of(settings.RecentFiles.begin(), settings.RecentFiles.end(),
                  [&](const std::string& file) { return settings.FileWords.count(file) != 0; });
  if (wordsNamed) {
    std::string words;
    for (const std::string& file : settings.RecentFiles) {
      const auto named = settings.FileWords.find(file);
      // Words are matched to files by position, so a file without its own still needs one: if only
      // the second of two has bgr555le, the line is "words=rgb565le, bgr555le".
      words += (words.empty() ? "" : ", ") +
               (named == settings.FileWords.end() ? std::string(OwnWordsName) : named->second);
    }
    text += std::string(WordsKey) + words + "\n";
  }
  if (!settings.Places.empty()) {
    text += std::string(WindowsGroup) + "\n";
    // Names here, and the view's keys and values below, are written unescaped and unchecked; they
    // must be ones ReadSettingsText knows, or it refuses the whole text.
    for (const auto& [name, place] : settings.Places) text += name + "=" + PlaceText(place) + "\n";
  }
  if (!settings.View.empty()) {
    text += std::string(ViewGroup) + "\n";
    for (const auto& [key, value] : settings.View) text += key + "=" + value + "\n";
  }
  return text;
}

// One unexpected thing refuses everything, so the caller never gets half-read settings. An empty
// text gives default settings; why is set only on refusal.
std::optional<TSettings> ReadSettingsText(std::string_view text, std::string* why) {
  const auto refuse = [&](const std::string& what) -> std::optional<TSettings> {
    if (why != nullptr) *why = what;
    return std::nullopt;
  };
  if (text.find('\0') != std::string_view::npos) return refuse("a NUL byte");
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Blank lines are dropped, so the positions tested below count only lines that hold something.
    if (!line.empty()) lines.push_back(line);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  TSettings settings;
  if (lines.empty()) return settings;
  if (lines[0] != Group) return refuse("the first line is not " + std::string(Group));
  if (lines.size() < 2 || lines[1].substr(0, Key.size()) != Key) {
    return refuse("the second line is not " + std::string(Key) + " and a list");
  }
  std::string_view list = lines[1].substr(Key.size());
  if (list != EmptyList && !list.empty()) {
    while (true) {
      const std::size_t comma = list.find(',');
      const std::optional<std::string> name = Decoded(list.substr(0, comma));
      if (!name) return refuse("a name that is not percent-encoded");
      settings.RecentFiles.push_back(*name);
      if (comma == std::string_view::npos) break;
      list = list.substr(comma + 1);
      while (!list.empty() && list.front() == ' ') list.remove_prefix(1);
    }
  }
  std::size_t k = 2;
  if (k < lines.size() && lines[k].substr(0, WordsKey.size()) == WordsKey) {
    std::string_view words = lines[k].substr(WordsKey.size());
    for (const std::string& file : settings.RecentFiles) {
      const std::size_t comma = words.find(',');
      const std::string_view word = words.substr(0, comma);
      if (!ShortWord(word)) return refuse("a file's words that are no short word");
      // The default word is not stored: a file named rgb565le explicitly reads back as one without
      // words of its own.
      if (word != OwnWordsName) settings.FileWords[file] = std::string(word);
      words = comma == std::string_view::npos ? std::string_view() : words.substr(comma + 1);
      while (!words.empty() && words.front() == ' ') words.remove_prefix(1);
      // The words ran out; that is right only at the last file, told by its address in the list.
      if (comma == std::string_view::npos && &file != &settings.RecentFiles.back())
        return refuse("fewer files' words than recent files");
    }
    if (!words.empty()) return refuse("more files' words than recent files");
    ++k;
  }
  if (k < lines.size() && lines[k] == WindowsGroup) {
    for (++k; k < lines.size() && lines[k] != ViewGroup; ++k) {
      const std::size_t equals = lines[k].find('=');
      const std::string name(lines[k].substr(0, equals));
      const bool known =
          std::find(std::begin(PlaceNames), std::end(PlaceNames), name) != std::end(PlaceNames);
      // This must come before the place is read: without '=', equals + 1 wraps to 0 and the whole
      // line would be taken as the value.
      if (equals == std::string_view::npos || !known || settings.Places.count(name) != 0) {
        return refuse("a window that is none of this program's, or one twice");
      }
      const std::optional<TWindowPlace> place = ReadPlace(lines[k].substr(equals + 1));
      if (!place) return refuse("a window's place that is not @Rect(left top width height)");
      settings.Places[name] = *place;
    }
  }
  if (k < lines.size() && lines[k] == ViewGroup) {
    // The view is the last group and runs to the end, so a "[windows]" line after it is refused as
    // an unknown key.
    for (++k; k < lines.size(); ++k) {
      const std::size_t equals = lines[k].find('=');
      const std::string key(lines[k].substr(0, equals));
      const bool known = std::find_if(std::begin(ViewKeys), std::end(ViewKeys), [&](const char* v) {
                           return key == v;
                         }) != std::end(ViewKeys);
      if (equals == std::string_view::npos || !known || settings.View.count(key) != 0) {
        return refuse("a setting of the view that is none of this program's, or one twice");
      }
      const std::string_view value = lines[k].substr(equals + 1);
      if (!ShortWord(value)) return refuse("a setting of the view that is no short word");
      settings.View[key] = std::string(value);
    }
  }
  // Reached with a line left over when what follows the list or its words is neither group's
  // heading.
  if (k < lines.size())
    return refuse("more than the list of recent files, the windows' places and the view");
  return settings;
}
