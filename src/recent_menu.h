// File/Open Recent: the palettes opened, imported or saved last, newest first, as the
// settings file keeps them, each an item that opens it, and Clear list. The list is written
// only when it changes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/forms.h"

class TRecentMenu {
 public:
  // menu shows the list; open opens one of its files.
  TRecentMenu(TMenu* menu, std::function<void(const std::string&)> open);

  const std::vector<std::string>& Files() const { return Recent; }
  TMenuItem* ClearItem() const { return Clear; }
  // A file opened, imported or saved goes first, by its absolute path.
  void Remember(const std::string& path);
  // A file that is gone is taken off the list.
  void Forget(const std::string& path);
  void Set(const std::vector<std::string>& files);

 private:
  void Show();

  TMenu* Menu;
  std::function<void(const std::string&)> Open;
  std::vector<std::string> Recent;
  TMenuItem* Clear = nullptr;
};
