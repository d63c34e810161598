/*
 * Compares two palettes index by index and returns a row for every entry, equal ones included,
 * with the OKLab distance x 100 and whether the two differ.
 */
#include "core/compare.h"

#include <cmath>

#include "core/palette_ops.h"

std::vector<TEntryComparison> ComparePalettes(const TPalette& ours, const TPalette& theirs,
                                              std::optional<TEntryEncoding> encoding,
                                              std::optional<double> threshold) {
  std::vector<TEntryComparison> rows;
  rows.reserve(PaletteSize);
  for (int i = 0; i < PaletteSize; ++i) {
    TEntryComparison row{i, ours[i], theirs[i], 0, false};
    const TOkLab a = ToOkLab(ours[i]);
    const TOkLab b = ToOkLab(theirs[i]);
    row.Distance = 100 * std::sqrt((a.L - b.L) * (a.L - b.L) + (a.A - b.A) * (a.A - b.A) +
                                   (a.B - b.B) * (a.B - b.B));
    // With an encoding, two colours it stores as the same value do not differ, even when their
    // distance is above 0.
    row.Differs = encoding ? EntryValue(ours[i], *encoding) != EntryValue(theirs[i], *encoding)
                           : ours[i] != theirs[i];
    // The threshold can only clear a difference, never create one, and a distance equal to it is
    // cleared too.
    if (threshold && row.Distance <= *threshold) row.Differs = false;
    rows.push_back(row);
  }
  return rows;
}
