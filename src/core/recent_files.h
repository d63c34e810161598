// The list of palettes opened, imported or saved last, newest first, and the text of the
// settings file that keeps it.
#pragma once

#include <cstddef>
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

// The settings file holds the list alone, as an INI file that Qt's settings read too:
//   [recent]
//   files=/a/sea.col, /b/sky%20blue.col
// each name percent-encoded (bytes stay bytes, and nothing in a name needs quoting). The
// reader takes what the writer writes and nothing else: anything else is no settings of
// this program's, and nothing, with why in why.
std::string RecentFilesText(const std::vector<std::string>& files);
std::optional<std::vector<std::string>> ReadRecentFilesText(std::string_view text,
                                                            std::string* why = nullptr);
