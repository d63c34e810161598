// The list of palettes opened, imported or saved last, newest first.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

inline constexpr std::size_t RecentFilesKept = 10;

// The list once path was opened, imported or saved: it comes first, once, and only the
// newest RecentFilesKept stay.
std::vector<std::string> WithRecentFile(std::vector<std::string> list, const std::string& path);
// The list without path.
std::vector<std::string> WithoutFile(std::vector<std::string> list, const std::string& path);
