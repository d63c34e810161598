// Small helpers of the editor that need no window.
#pragma once

#include <string>

// The file name of a path: what follows its last '/', the whole path when it has none, and an
// empty name when it ends in '/'. A backslash is an ordinary character in a Linux file name.
std::string ExtractName(const std::string& path);
// ".gpl": a file name's extension in lower case (ASCII), or nothing.
std::string ExtensionOf(const std::string& path);

// The path of a file beside path, named as it with extension in place of its own ("title.png"
// and ".col": "title.col"); a name whose only dot begins it keeps it.
std::string PathBeside(const std::string& path, const std::string& extension);
