/*
 * Keeps one in-memory copy of the settings and writes the whole of it back when a part changes.
 * LoadRecentFiles is the one function that reads the file, so it must run first: the other loaders
 * only hand out parts of that copy, and a save made earlier would write a copy that holds nothing
 * from the file.
 */
#include "framework/settings.h"

#include <QStandardPaths>

#include <filesystem>
#include <iostream>

#include "core/io_error.h"
#include "core/regular_file.h"
#include "core/safe_write.h"

namespace {

// Settings files are a few lines; a larger one is none of this program's.
constexpr std::size_t LargestSettings = 1024 * 1024;

// What the file held when it was last read, and what the program changed since: each write
// writes it all.
TSettings Current;
// Whether the file could not be read when it was last read: then it is never written over.
bool Unreadable = false;

std::string SettingsFile() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString() +
         "/tinvar/tinvar.conf";
}

void Write() {
  const std::string path = SettingsFile();
  // The change stays in Current, so the loaders still return it for the rest of this run.
  if (Unreadable) {
    std::cerr << "tinvar: cannot write the settings in " << path
              << ": they could not be read, and are left as they are\n";
    return;
  }
  try {
    // With an error code, a failure here does not throw filesystem_error, which the catch below
    // would not take.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    const std::string text = SettingsText(Current);
    WriteFileSafely(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  } catch (const EInOutError& error) {
    std::cerr << "tinvar: cannot write the settings in " << path << " (" << error.what()
              << "); going on without them\n";
  }
}

}  // namespace

std::vector<std::string> LoadRecentFiles() {
  const std::string path = SettingsFile();
  // Both are reset first, so a second load keeps nothing of the one before.
  Unreadable = false;
  Current = {};
  std::string reason;
  try {
    const std::vector<std::uint8_t> bytes = ReadWholeFile(path, LargestSettings, "settings");
    std::string wrong;
    if (const std::optional<TSettings> settings =
            ReadSettingsText({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, &wrong)) {
      Current = *settings;
      return Current.RecentFiles;
    }
    reason = "they are not what this program writes: " + wrong;
  } catch (const EInOutError& error) {
    // Unreadable stays false here, so the first save can create the file.
    if (error.ErrorCode == ENOENT) return {};  // none yet
    reason = error.what();
  } catch (const EFormatError&) {
    reason = "the file is larger than any settings of this program's";
  }
  // From here Write refuses until a later load succeeds or finds no file.
  Unreadable = true;
  std::cerr << "tinvar: cannot read the settings in " << path << " (" << reason
            << "); going on without them, and leaving the file as it is\n";
  return {};
}

std::map<std::string, std::string> LoadFileWords() {
  return Current.FileWords;
}

void SaveRecentFiles(const std::vector<std::string>& files,
                     const std::map<std::string, std::string>& words) {
  // Both parts change before the single write, so the list and its words reach the file together.
  Current.RecentFiles = files;
  Current.FileWords = words;
  Write();
}

std::optional<TWindowPlace> LoadWindowPlace(const std::string& name) {
  const auto found = Current.Places.find(name);
  if (found == Current.Places.end()) return std::nullopt;
  return found->second;
}

void SaveWindowPlace(const std::string& name, const TWindowPlace& place) {
  if (Current.Places[name] == place) return;
  Current.Places[name] = place;
  Write();
}

std::map<std::string, std::string> LoadViewWords() {
  return Current.View;
}

void SaveViewWords(const std::map<std::string, std::string>& words) {
  // Equal words end here, which spares rewriting the whole file.
  if (Current.View == words) return;
  Current.View = words;
  Write();
}
