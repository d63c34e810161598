#include "core/machines.h"

namespace {

TEntryEncoding Named(const char* name) {
  return *EncodingNamed(name);
}

}  // namespace

std::span<const TMachine> Machines() {
  static const TMachine machines[] = {
      {"plain", "Plain 16-bit display (RGB565, no banks)", OwnEncoding, NoBanks, TLevels::Shifted},
      {"snes", "SNES", Named("bgr555le"), {16, 16, true}, TLevels::Full},
      {"gba", "Game Boy Advance", Named("bgr555le"), {16, 16, true}, TLevels::Full},
      {"gbc", "Game Boy Color", Named("bgr555le"), {16, 4, true}, TLevels::Full},
      {"md", "Mega Drive / Genesis", Named("md"), {4, 16, true}, TLevels::Measured},
      {"pce", "PC Engine", Named("pce"), {16, 16, true}, TLevels::Full},
      {"neogeo", "Neo Geo", Named("neogeo"), {16, 16, true}, TLevels::Full},
      {"gg", "Game Gear", Named("bgr444le"), {2, 16, true}, TLevels::Full},
  };
  return machines;
}

const TMachine* MachineNamed(const std::string& name) {
  for (const TMachine& machine : Machines()) {
    if (name == machine.Name) return &machine;
  }
  return nullptr;
}
