// Small helpers of the editor that need no window.
#pragma once

#include <string>

// The file name of a path: what follows its last '/', the whole path when it has none, and an
// empty name when it ends in '/'. A backslash is an ordinary character in a Linux file name.
std::string ExtractName(const std::string& path);
// ".gpl": a file name's extension in lower case (ASCII), or nothing.
std::string ExtensionOf(const std::string& path);
