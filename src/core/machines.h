// Machines as people think of them: each sets the entry encoding its colour memory holds, how
// it splits the entries into banks (and whether colour 0 of each is transparent), and the
// levels its display shows. The README's table gives the source of each fact.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "core/banks.h"
#include "core/entry_encoding.h"
#include "core/levels.h"

// A machine, or one layer of it where its backgrounds and sprites take their colours from
// different banks (or a colour memory each): each layer is a choice of its own.
struct TMachine {
  const char* Name;        // on the command line: "snes"
  const char* Layer;       // --layer: "bg", "sprites"; "" for a machine of one layer
  const char* Title;       // "SNES"
  const char* LayerTitle;  // "backgrounds"; ""
  TEntryEncoding Encoding;
  TBankLayout Banks;
  TLevels Levels;
};

// A plain 16-bit display first, then the consoles and handhelds, each machine's layers
// together, its backgrounds first.
std::span<const TMachine> Machines();
// The machine of that name, and of that layer when one is named: its first otherwise.
const TMachine* MachineNamed(const std::string& name, const std::string& layer = "");
// "SNES backgrounds", "Mega Drive / Genesis": the View menu's item.
std::string MachineCaption(const TMachine& machine);
