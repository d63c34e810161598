/*
 * Fills a TMachineView from a machine, tells which machine its settings amount to, and carries it
 * to and from the saved words, the status text and the menu. Matched is the centre: the machine's
 * words, the notes, what is saved and the checks of the Machine group rest on it, not on the
 * Machine pointer alone. Views are changed by copying, so each menu choice returns a new view and
 * leaves the one it was given as it was. Machines are held by pointer and compared by address, so
 * they must outlive the views and choices that refer to them.
 */
#include "core/machine_view.h"

#include <cctype>
#include <charconv>

#include "core/numbers.h"

// The settings are copied out of the machine, so they can be changed one by one later while the
// pointer still records the choice.
TMachineView TMachineView::On(const TMachine& machine) const {
  TMachineView view = *this;
  view.Machine = &machine;
  view.Encoding = machine.Encoding;
  view.Banks = machine.Banks;
  view.Levels = machine.Levels;
  return view;
}

// Tile size, vision and file colours take no part in the match. Once a setting is changed by hand,
// the search may find a different machine, or none.
const TMachine* TMachineView::Matched() const {
  const auto matches = [this](const TMachine& machine) {
    return machine.Encoding == Encoding && machine.Banks == Banks && machine.Levels == Levels;
  };
  if (Machine != nullptr && matches(*Machine)) return Machine;
  for (const TMachine& machine : Machines()) {
    if (matches(machine)) return &machine;
  }
  return nullptr;
}

// A value here means that Matched found a machine, and equals the view's own Encoding.
std::optional<TEntryEncoding> TMachineView::MachineWords() const {
  const TMachine* machine = Matched();
  if (machine == nullptr || machine->Encoding == OwnEncoding) return std::nullopt;
  return machine->Encoding;
}

// Colours go out through this view's levels and come in through the other's. A 5-bit 248 seen at
// shifted levels comes into a full range view as 240, since field 30 shows 247 there and field 31
// shows 255. A view at shifted levels takes the shown colour as it is, unrounded.
TPalette TMachineView::Converted(const TPalette& kept, const TMachineView& view) const {
  TPalette converted;
  for (int i = 0; i < PaletteSize; ++i) converted[i] = view.FromOutside(Levelled(kept[i]));
  return converted;
}

// The tile size stays as well. The pointer travels with the settings, so machines that share their
// settings are still told apart.
TMachineView TMachineView::WithWordsOf(const TMachineView& other) const {
  TMachineView taken = *this;
  taken.Machine = other.Machine;
  taken.Encoding = other.Encoding;
  taken.Banks = other.Banks;
  taken.Levels = other.Levels;
  return taken;
}

TPalette TMachineView::Shown(const TPalette& kept) const {
  return ShownColours(kept, Encoding, Levels);
}

std::string TMachineView::OtherWordsNote(const std::string& name,
                                         const TEntryEncoding& encoding) const {
  const std::optional<TEntryEncoding> words = MachineWords();
  // Past this test Matched cannot be null, which the message below relies on.
  if (!words || encoding == *words) return {};
  return name + " holds " + EncodingTitle(encoding) +
         " words: the palette is now in them, no longer in the " + Matched()->Title + "'s " +
         EncodingTitle(*words) + ".";
}

std::string WordsStatusText(const TMachineView& view) {
  const TMachine* machine = view.Matched() != nullptr ? view.Matched() : view.Machine;
  // The first entry of Machines() counts as the plain display, so its place in that list matters.
  const bool plain = machine == nullptr || machine == &Machines()[0];
  const bool ownWords = view.Encoding == OwnEncoding;
  if (plain && ownWords) return {};
  const std::string words = "in " + EncodingTitle(view.Encoding) + " words";
  // The text begins with "in", so swapping its first letter is enough to start a sentence.
  if (plain) return "I" + words.substr(1);
  return MachineCaption(*machine) + ", " + words;
}

// A matched machine is saved by name alone, because On restores its encoding, banks and levels;
// otherwise each setting is written out and the machine chosen is not saved.
std::map<std::string, std::string> MachineViewWords(const TMachineView& view) {
  std::map<std::string, std::string> words = {{"tile", TileSizeName(view.Tile)}};
  if (const TMachine* machine = view.Matched()) {
    words["machine"] = machine->Name;
    // An empty layer name is left out; reading then passes an empty layer to MachineNamed.
    if (*machine->Layer) words["layer"] = machine->Layer;
    return words;
  }
  words["encoding"] = EncodingName(view.Encoding);
  words["banks"] = BankLayoutName(view.Banks);
  words["first"] = std::to_string(view.Banks.First);
  words["reserve-zero"] = view.Banks.ReserveZero ? "yes" : "no";
  words["levels"] = LevelsName(view.Levels);
  return words;
}

// Reads the tile size first, as it applies with or without a machine. A machine named settles the
// rest, so the words for encoding, levels and banks count only without one.
TMachineView MachineViewFromWords(const std::map<std::string, std::string>& words,
                                  std::string& why) {
  TMachineView view;
  const auto word = [&](const char* key) {
    const auto found = words.find(key);
    return found == words.end() ? std::string() : found->second;
  };
  // Adds to why without clearing it, with commas between: "tile=abc, levels=loud".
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
    const TMachine* machine = MachineNamed(word("machine"), word("layer"));
    if (machine == nullptr) {
      wrong("machine");
      // An unknown machine ends the reading: only the tile size is kept, and the other settings
      // stay at their defaults.
      return view;
    }
    return view.On(*machine);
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
      // Only the exact word "yes" reserves colour 0, and both reserve-zero and first are looked at
      // only when banks is given.
      TBankLayout banks = BankLayoutNamed(word("banks"), word("reserve-zero") == "yes");
      const std::string first = word("first");
      int at = 0;
      const auto [end, error] = std::from_chars(first.data(), first.data() + first.size(), at);
      // The number must fill the whole text, so "4x" is refused, while a missing first means 0.
      // The banks must also end within the palette: 8 banks of 16 from entry 32 reach 160.
      if (!first.empty() && (error != std::errc() || end != first.data() + first.size() || at < 0 ||
                             at + banks.Banks * banks.Colours > PaletteSize)) {
        // A wrong first drops the whole layout, so the view keeps no banks rather than banks in
        // the wrong place.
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

namespace {

// A radio choice: the view with one setting changed, checked while the view has it.
template <typename TSetting>
TViewChoice Setting(std::string caption, TSetting TMachineView::*field, TSetting value) {
  // The field and value are captured by copy, so the choice outlives the loop that made it.
  // Machine is left alone, and Matched decides afterwards whether the settings still fit it.
  return {std::move(caption),
          [field, value](const TMachineView& view) {
            TMachineView chosen = view;
            chosen.*field = value;
            return chosen;
          },
          [field, value](const TMachineView& view) { return view.*field == value; }};
}

}  // namespace

std::vector<TViewChoice> ViewChoices(TViewGroup group) {
  std::vector<TViewChoice> choices;
  switch (group) {
    case TViewGroup::Encoding:
      for (const TEntryEncoding& encoding : Encodings()) {
        choices.push_back(Setting(EncodingTitle(encoding), &TMachineView::Encoding, encoding));
      }
      break;
    case TViewGroup::Vision:
      for (const TVision vision : Visions) {
        choices.push_back(Setting(VisionTitle(vision), &TMachineView::Vision, vision));
      }
      break;
    case TViewGroup::Banks:
      // A common layout begins at entry 0 and keeps the choice of colour 0.
      for (const TBankLayout& layout : CommonBankLayouts()) {
        choices.push_back({Capitalised(BankLayoutTitle(layout)),
                           [layout](const TMachineView& view) {
                             TMachineView chosen = view;
                             // Without banks there is no colour 0 to reserve, so the flag is
                             // cleared there.
                             chosen.Banks = {layout.Banks, layout.Colours,
                                             !layout.None() && view.Banks.ReserveZero};
                             return chosen;
                           },
                           [layout](const TMachineView& view) {
                             // The reserve flag is not compared, so the layout stays checked when
                             // ReserveZeroChoice changes it; a first entry other than 0 unchecks
                             // it.
                             return view.Banks.Banks == layout.Banks &&
                                    view.Banks.Colours == layout.Colours && view.Banks.First == 0;
                           }});
      }
      break;
    case TViewGroup::Tile:
      for (const TTileSize& tile : CommonTileSizes()) {
        choices.push_back(
            Setting(std::to_string(tile.Width) + " \u00D7 " + std::to_string(tile.Height),
                    &TMachineView::Tile, tile));
      }
      break;
    case TViewGroup::Levels:
      for (const TLevels levels : AllLevels) {
        choices.push_back(Setting(LevelsTitle(levels), &TMachineView::Levels, levels));
      }
      break;
    case TViewGroup::Machine:
      for (const TMachine& machine : Machines()) {
        choices.push_back(
            {MachineCaption(machine),
             [&machine](const TMachineView& view) { return view.On(machine); },
             [&machine](const TMachineView& view) { return view.Matched() == &machine; }});
      }
      break;
  }
  return choices;
}

TViewChoice FileColoursChoice() {
  return {"Show file colours",
          [](const TMachineView& view) {
            TMachineView chosen = view;
            chosen.FileColours = !view.FileColours;
            return chosen;
          },
          [](const TMachineView& view) { return view.FileColours; }};
}

// Banks of one colour have no colour to spare.
TViewChoice ReserveZeroChoice() {
  return {"Colour 0 of each bank reserved",
          [](const TMachineView& view) {
            TMachineView chosen = view;
            // Without banks, or with banks of one colour, the choice returns the view unchanged.
            if (!view.Banks.None() && view.Banks.Colours > 1) {
              chosen.Banks.ReserveZero = !view.Banks.ReserveZero;
            }
            return chosen;
          },
          [](const TMachineView& view) { return view.Banks.ReserveZero; }};
}
