// The user's settings, where Qt keeps them (~/.config/tinvar/tinvar.conf, or under
// XDG_CONFIG_HOME), so a person can read or delete them. The file is read and written by the
// program itself, as it writes it and nothing else, and written through the safe writer.
// Settings that cannot be read or written never stop the program: it says so on standard
// error and goes on without them, and a file it could not read is never written over.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/recent_files.h"

// Reads the list of recent files; an empty list when there is none or it cannot be read.
std::vector<std::string> LoadRecentFiles();
// The words the user named for recent files, by path (core/recent_files.h), as the settings
// read last keep them; and keeping them there with the list, saying on standard error when
// it cannot.
std::map<std::string, std::string> LoadFileWords();
void SaveRecentFiles(const std::vector<std::string>& files,
                     const std::map<std::string, std::string>& words);
// Where the window of that name was last ("compare", "preview"), as the settings read last
// keep it; and keeping it there.
std::optional<TWindowPlace> LoadWindowPlace(const std::string& name);
void SaveWindowPlace(const std::string& name, const TWindowPlace& place);
// How the palette is seen (core/machine_view.h's words), as the settings read last keep it;
// and keeping it there.
std::map<std::string, std::string> LoadViewWords();
void SaveViewWords(const std::map<std::string, std::string>& words);
