#include "core/machines.h"

namespace {

TEntryEncoding Named(const char* name) {
  return *EncodingNamed(name);
}

}  // namespace

std::span<const TMachine> Machines() {
  // Colour 0 of a bank is transparent wherever a layer shows another behind it; a background
  // with nothing behind it draws it (the Game Boy Color's and the Game Gear's).
  static const TMachine machines[] = {
      {"plain", "", "Plain 16-bit display (RGB565, no banks)", "", OwnEncoding, NoBanks,
       TLevels::Shifted},
      {"snes", "bg", "SNES", "backgrounds", Named("bgr555le"), {8, 16, true}, TLevels::Full},
      {"snes", "sprites", "SNES", "sprites", Named("bgr555le"), {8, 16, true, 128}, TLevels::Full},
      {"gba",
       "bg",
       "Game Boy Advance",
       "backgrounds",
       Named("bgr555le"),
       {16, 16, true},
       TLevels::Full},
      {"gba",
       "sprites",
       "Game Boy Advance",
       "sprites",
       Named("bgr555le"),
       {16, 16, true},
       TLevels::Full},
      {"gbc",
       "bg",
       "Game Boy Color",
       "backgrounds",
       Named("bgr555le"),
       {8, 4, false},
       TLevels::Full},
      {"gbc",
       "sprites",
       "Game Boy Color",
       "sprites",
       Named("bgr555le"),
       {8, 4, true},
       TLevels::Full},
      {"md", "", "Mega Drive / Genesis", "", Named("md"), {4, 16, true}, TLevels::Measured},
      {"pce", "bg", "PC Engine", "backgrounds", Named("pce"), {16, 16, true}, TLevels::Full},
      {"pce", "sprites", "PC Engine", "sprites", Named("pce"), {16, 16, true}, TLevels::Full},
      {"neogeo", "", "Neo Geo", "", Named("neogeo"), {16, 16, true}, TLevels::Full},
      {"gg", "bg", "Game Gear", "backgrounds", Named("bgr444le"), {2, 16, false}, TLevels::Full},
      {"gg",
       "sprites",
       "Game Gear",
       "sprites",
       Named("bgr444le"),
       {1, 16, true, 16},
       TLevels::Full},
  };
  return machines;
}

const TMachine* MachineNamed(const std::string& name, const std::string& layer) {
  for (const TMachine& machine : Machines()) {
    if (name == machine.Name && (layer.empty() || layer == machine.Layer)) return &machine;
  }
  return nullptr;
}

std::string MachineCaption(const TMachine& machine) {
  return std::string(machine.Title) + (*machine.LayerTitle ? " " : "") + machine.LayerTitle;
}
