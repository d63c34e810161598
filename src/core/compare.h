// Two palettes compared entry by entry: which entries differ, and by how much to the eye.
#pragma once

#include <optional>
#include <vector>

#include "core/entry_encoding.h"
#include "core/palette_entry.h"

struct TEntryComparison {
  int Index = 0;
  TColor Ours = 0;
  TColor Theirs = 0;
  double Distance = 0;  // OKLab distance x 100: about 1 is a step the eye barely sees
  bool Differs = false;
};

// Every entry of two palettes. With an encoding, an entry differs when the two colours'
// words in it differ (what files of that encoding would hold); without one, when the
// colours as each file holds them differ. A threshold counts only differences of a larger
// distance.
std::vector<TEntryComparison> ComparePalettes(const TPalette& ours, const TPalette& theirs,
                                              std::optional<TEntryEncoding> encoding,
                                              std::optional<double> threshold = std::nullopt);
