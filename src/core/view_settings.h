// How the palette is seen, kept between sessions in the settings file's view group: the
// machine and its layer when one is chosen (which set the encoding, the banks and the
// levels), or else each of those, and the tile size always.
#pragma once

#include <map>
#include <string>

#include "core/banks.h"
#include "core/entry_encoding.h"
#include "core/levels.h"
#include "core/machines.h"

struct TViewSettings {
  const TMachine* Machine = nullptr;
  TEntryEncoding Encoding = OwnEncoding;
  TBankLayout Banks = NoBanks;
  TTileSize Tile;
  TLevels Levels = TLevels::Shifted;
  friend bool operator==(const TViewSettings&, const TViewSettings&) = default;
};

// The settings' words: machine=snes, layer=bg, tile=8x8; or encoding=bgr555le, banks=16x16,
// first=0, reserve-zero=yes, levels=full, tile=8x8.
std::map<std::string, std::string> ViewSettingsWords(const TViewSettings& view);
// The view the words say; a word that names nothing of this program's is left at its default
// and named in why, so the user hears of it and the rest still holds.
TViewSettings ViewSettingsFromWords(const std::map<std::string, std::string>& words,
                                    std::string& why);
