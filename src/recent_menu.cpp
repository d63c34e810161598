/*
 * Remember, Forget and the Clear list item all end in Set, which stores the new list, saves it and
 * has Show rebuild the whole menu from it. The constructor calls Show directly, since the list it
 * has just loaded needs no saving.
 */
#include "recent_menu.h"

#include <filesystem>

#include "core/recent_files.h"
#include "framework/settings.h"

TRecentMenu::TRecentMenu(TMenu* menu, std::function<void(const std::string&)> open)
    : Menu(menu), Open(std::move(open)), Recent(LoadRecentFiles()) {
  Show();
}

void TRecentMenu::Remember(const std::string& path) {
  std::error_code error;
  // With an error code a failure does not throw, and the path is then kept as given. Otherwise
  // dots are folded by text alone: /a/./b/../x.col becomes /a/x.col.
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  Set(WithRecentFile(Recent, error ? path : absolute.lexically_normal().string()));
}

void TRecentMenu::Forget(const std::string& path) {
  Set(WithoutFile(Recent, path));
}

void TRecentMenu::Set(const std::vector<std::string>& files) {
  if (files == Recent) return;
  Recent = files;
  SaveRecentFiles(Recent);
  Show();
}

void TRecentMenu::Show() {
  Menu->Clear();
  for (const std::string& path : Recent) {
    Menu->Add(path)->OnClick = [this, path] { Open(path); };
  }
  Menu->AddSeparator();
  Clear = Menu->Add("Clear list");
  Clear->SetEnabled(!Recent.empty());
  Clear->OnClick = [this] { Set({}); };
}
