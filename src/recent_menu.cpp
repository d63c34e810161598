/*
 * Keeps the recent list, and the words named for its files, in step with the settings and the
 * menu. Remember, Forget and Clear list make a new list and hand it to Set, which drops words that
 * have no file, saves what changed and has Show rebuild the items when the list differs. WordsOf
 * looks words up under the absolute path Remember stores.
 */
#include "recent_menu.h"

#include <algorithm>
#include <filesystem>

#include "core/recent_files.h"
#include "framework/settings.h"

TRecentMenu::TRecentMenu(TMenu* menu, std::function<void(const std::string&)> open)
    : Menu(menu), Open(std::move(open)), Recent(LoadRecentFiles()), Words(LoadFileWords()) {
  // Called directly, since Set returns early when the list equals the one held.
  Show();
}

namespace {

std::string Absolute(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  // Normalising the text gives dir/../a.col and a.col one key.
  return error ? path : absolute.lexically_normal().string();
}

}  // namespace

void TRecentMenu::Remember(const std::string& path, const std::string& words) {
  const std::string file = Absolute(path);
  std::map<std::string, std::string> named = Words;
  if (words.empty()) {
    named.erase(file);
  } else {
    named[file] = words;
  }
  Set(WithRecentFile(Recent, file), named);
}

std::string TRecentMenu::WordsOf(const std::string& path) const {
  const auto named = Words.find(Absolute(path));
  return named == Words.end() ? std::string() : named->second;
}

void TRecentMenu::Forget(const std::string& path) {
  Set(WithoutFile(Recent, path));
}

void TRecentMenu::Set(const std::vector<std::string>& files) {
  Set(files, Words);
}

// Only the recent files keep their words.
void TRecentMenu::Set(const std::vector<std::string>& files,
                      std::map<std::string, std::string> words) {
  std::erase_if(words, [&](const auto& named) {
    return std::find(files.begin(), files.end(), named.first) == files.end();
  });
  if (files == Recent && words == Words) return;
  // Compared before Recent is overwritten: changed words alone are saved without rebuilding the
  // menu.
  const bool listChanged = files != Recent;
  Recent = files;
  Words = words;
  SaveRecentFiles(Recent, Words);
  if (listChanged) Show();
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
