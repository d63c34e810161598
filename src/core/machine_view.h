// How the palette is seen and written, as one value: the machine and its layer when one is
// chosen, the entry encoding its words are in, the banks and tile size pictures are drawn
// in, the levels the display shows, the colour vision simulated and whether the swatches
// show the file's colours. The document keeps one, the settings file keeps it between
// sessions, the command line builds one from --machine and its options, and the preview and
// the picture jobs are handed it whole, so none of them can disagree on how a colour is seen.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/banks.h"
#include "core/colour_vision.h"
#include "core/entry_encoding.h"
#include "core/levels.h"
#include "core/machines.h"

struct TMachineView {
  // The machine layer chosen last; its settings may have been changed since (Matched tells).
  const TMachine* Machine = nullptr;
  TEntryEncoding Encoding = OwnEncoding;
  TBankLayout Banks = NoBanks;
  TTileSize Tile = {};
  TLevels Levels = TLevels::Shifted;
  TVision Vision = TVision::Normal;
  bool FileColours = false;
  friend bool operator==(const TMachineView&, const TMachineView&) = default;

  // This view on machine: its words, banks and levels at once, the rest kept.
  TMachineView On(const TMachine& machine) const;
  // The machine whose settings these are: the one chosen, or else the first that matches
  // (the SNES and the GBA share theirs and are told apart by the choice).
  const TMachine* Matched() const;
  // The words of a console or handheld, which are not the program's own: raw files that
  // nothing names are read in them. Nothing on the plain display.
  std::optional<TEntryEncoding> MachineWords() const;
  // The colours a palette kept in this view shows: ShownColours in its words and levels.
  TPalette Shown(const TPalette& kept) const;
  // A colour kept as the display shows it at its levels (its words unrounded), and as the
  // eye of the vision simulated sees that.
  TColor Levelled(TColor kept) const { return LevelledColor(kept, Encoding, Levels); }
  TColor Seen(TColor kept) const { return SimulatedColor(Levelled(kept), Vision); }
  // The colour kept for a colour from outside (a colour chosen, pasted or dropped): each
  // channel the field of its nearest level.
  TColor FromOutside(TColor shown) const { return UnlevelledColor(shown, Encoding, Levels); }
  // A palette kept here, each colour the nearest that view shows of what this one shows.
  TPalette Converted(const TPalette& kept, const TMachineView& view) const;
  // This view with other's machine, words, banks and levels; the look taken for a moment
  // (colour vision, file colours) stays.
  TMachineView WithWordsOf(const TMachineView& other) const;
  // What a file read in encoding tells when the view is on a machine of other words: that
  // the palette is now in the file's words (nothing otherwise).
  std::string OtherWordsNote(const std::string& name, const TEntryEncoding& encoding) const;
};

// What the window says of a palette seen on a machine or in other words than the program's
// own, so that neither is ever hidden: "SNES backgrounds, in BGR555, low byte first words",
// "In RGB565, low byte first words" on a machine of others whose settings the view keeps,
// "In BGR444, high byte first words" on the plain display; nothing for the program's own.
std::string WordsStatusText(const TMachineView& view);

// The settings' words: machine=snes, layer=bg, tile=8x8; or encoding=bgr555le, banks=16x16,
// first=0, reserve-zero=yes, levels=full, tile=8x8. The colour vision and file colours are a
// look taken for a moment and start normal each session.
std::map<std::string, std::string> MachineViewWords(const TMachineView& view);
// The view the words say; a word that names nothing of this program's is left at its default
// and named in why, so the user hears of it and the rest still holds.
TMachineView MachineViewFromWords(const std::map<std::string, std::string>& words,
                                  std::string& why);

// One choice of the View menu: its caption, the view after it is chosen from a view, and
// whether it is checked in a view. Every radio group and check of how the palette is seen
// is one of these, so the window has one handler and one check rule for all.
struct TViewChoice {
  std::string Caption;
  std::function<TMachineView(const TMachineView&)> Chosen;
  std::function<bool(const TMachineView&)> Checked;
};
enum class TViewGroup { Encoding, Vision, Banks, Tile, Levels, Machine };
// A radio group's choices, in the menu's order.
std::vector<TViewChoice> ViewChoices(TViewGroup group);
// The two checks: Show file colours, and Colour 0 of each bank reserved.
TViewChoice FileColoursChoice();
TViewChoice ReserveZeroChoice();
