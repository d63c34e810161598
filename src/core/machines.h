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

struct TMachine {
  const char* Name;   // on the command line: "snes"
  const char* Title;  // in the View menu: "SNES"
  TEntryEncoding Encoding;
  TBankLayout Banks;
  TLevels Levels;
};

// A plain 16-bit display first, then the consoles and handhelds.
std::span<const TMachine> Machines();
const TMachine* MachineNamed(const std::string& name);
