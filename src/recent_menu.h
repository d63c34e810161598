// File/Open Recent: the palettes opened, imported or saved last, newest first, as the
// settings file keeps them, each an item that opens it, and Clear list. The list is written
// only when it changes.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/forms.h"

class TRecentMenu {
 public:
  // menu shows the list; open opens one of its files.
  TRecentMenu(TMenu* menu, std::function<void(const std::string&)> open);

  const std::vector<std::string>& Files() const { return Recent; }
  TMenuItem* ClearItem() const { return Clear; }
  // A file opened, imported or saved goes first, by its absolute path, with the words the
  // user named for it (none: the program's own), which it is read in when opened again.
  void Remember(const std::string& path, const std::string& words = {});
  // The words named for a file, by an encoding's name; empty for the program's own.
  std::string WordsOf(const std::string& path) const;
  // A file that is gone is taken off the list.
  void Forget(const std::string& path);
  void Set(const std::vector<std::string>& files);

 private:
  void Set(const std::vector<std::string>& files, std::map<std::string, std::string> words);
  void Show();

  TMenu* Menu;
  std::function<void(const std::string&)> Open;
  std::vector<std::string> Recent;
  std::map<std::string, std::string> Words;
  TMenuItem* Clear = nullptr;
};
