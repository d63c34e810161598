#include "core/machines.h"

namespace {

TEntryEncoding Named(const char* name) {
  return *EncodingNamed(name);
}

}  // namespace

std::span<const TMachine> Machines() {
  // Looked up once, with the table: the table is asked for at every change of commands.
  static const TEntryEncoding bgr555 = Named("bgr555le");
  static const TEntryEncoding bgr444 = Named("bgr444le");
  constexpr TLevels Full = TLevels::Full;
  // Colour 0 of a bank is transparent wherever a layer shows another behind it; a background
  // with nothing behind it draws it (the Game Boy Color's and the Game Gear's).
  static const TMachine machines[] = {
      {"plain", "", "Plain 16-bit display (RGB565, no banks)", "", OwnEncoding, NoBanks,
       TLevels::Shifted},
      {"snes", "bg", "SNES", "backgrounds", bgr555, {8, 16, true}, Full},
      {"snes", "sprites", "SNES", "sprites", bgr555, {8, 16, true, 128}, Full},
      {"gba", "bg", "Game Boy Advance", "backgrounds", bgr555, {16, 16, true}, Full},
      {"gba", "sprites", "Game Boy Advance", "sprites", bgr555, {16, 16, true}, Full},
      {"gbc", "bg", "Game Boy Color", "backgrounds", bgr555, {8, 4, false}, Full},
      {"gbc", "sprites", "Game Boy Color", "sprites", bgr555, {8, 4, true}, Full},
      {"md", "", "Mega Drive / Genesis", "", Named("md"), {4, 16, true}, TLevels::Measured},
      {"pce", "bg", "PC Engine", "backgrounds", Named("pce"), {16, 16, true}, Full},
      {"pce", "sprites", "PC Engine", "sprites", Named("pce"), {16, 16, true}, Full},
      {"neogeo", "", "Neo Geo", "", Named("neogeo"), {16, 16, true}, Full},
      {"gg", "bg", "Game Gear", "backgrounds", bgr444, {2, 16, false}, Full},
      {"gg", "sprites", "Game Gear", "sprites", bgr444, {1, 16, true, 16}, Full},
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
