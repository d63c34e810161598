/*
 * Turns the view into settings words and back. A chosen machine decides the encoding, banks and
 * levels, so with one both directions return early and those words are neither written nor read.
 * Reading starts from a default view and replaces a field once its word is understood. Words that
 * fail are appended to why, which is not cleared first.
 */
#include "core/view_settings.h"

#include <charconv>

#include "core/numbers.h"

std::map<std::string, std::string> ViewSettingsWords(const TViewSettings& view) {
  std::map<std::string, std::string> words = {{"tile", TileSizeName(view.Tile)}};
  if (view.Machine != nullptr) {
    words["machine"] = view.Machine->Name;
    if (*view.Machine->Layer) words["layer"] = view.Machine->Layer;
    return words;
  }
  words["encoding"] = EncodingName(view.Encoding);
  words["banks"] = BankLayoutName(view.Banks);
  words["first"] = std::to_string(view.Banks.First);
  words["reserve-zero"] = view.Banks.ReserveZero ? "yes" : "no";
  words["levels"] = LevelsName(view.Levels);
  return words;
}

TViewSettings ViewSettingsFromWords(const std::map<std::string, std::string>& words,
                                    std::string& why) {
  TViewSettings view;
  const auto word = [&](const char* key) {
    const auto found = words.find(key);
    return found == words.end() ? std::string() : found->second;
  };
  const auto wrong = [&](const char* key) {
    why += std::string(why.empty() ? "" : ", ") + key + "=" + word(key);
  };
  if (words.count("tile") != 0) {
    try {
      view.Tile = TileSizeNamed(word("tile"));
    } catch (const EConvertError&) {
      wrong("tile");
    }
  }
  if (words.count("machine") != 0) {
    view.Machine = MachineNamed(word("machine"), word("layer"));
    if (view.Machine == nullptr) {
      wrong("machine");
      // A machine that is not found ends the reading: encoding or banks words beside it are not
      // tried.
      return view;
    }
    view.Encoding = view.Machine->Encoding;
    view.Banks = view.Machine->Banks;
    view.Levels = view.Machine->Levels;
    return view;
  }
  if (words.count("encoding") != 0) {
    if (const std::optional<TEntryEncoding> encoding = EncodingNamed(word("encoding"))) {
      view.Encoding = *encoding;
    } else {
      wrong("encoding");
    }
  }
  if (words.count("levels") != 0) {
    if (const std::optional<TLevels> levels = LevelsNamed(word("levels"))) {
      view.Levels = *levels;
    } else {
      wrong("levels");
    }
  }
  if (words.count("banks") != 0) {
    try {
      TBankLayout banks = BankLayoutNamed(word("banks"), word("reserve-zero") == "yes");
      const std::string first = word("first");
      int at = 0;
      const auto [end, error] = std::from_chars(first.data(), first.data() + first.size(), at);
      // An absent or empty first counts as 0. Otherwise the whole word must be a number ("12x"
      // stops at the x and fails) and the banks must end within the palette: 4 banks of 16 colours
      // from 8 need 72 entries. When first fails, the banks are dropped with it.
      if (!first.empty() && (error != std::errc() || end != first.data() + first.size() || at < 0 ||
                             at + banks.Banks * banks.Colours > PaletteSize)) {
        wrong("first");
      } else {
        banks.First = at;
        view.Banks = banks;
      }
    } catch (const EConvertError&) {
      wrong("banks");
    }
  }
  return view;
}
