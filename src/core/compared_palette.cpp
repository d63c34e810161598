/*
 * Keeps its own copy of the other palette and compares on each call of Rows, so the result follows
 * the working colours, encoding and threshold of that moment.
 */
#include "core/compared_palette.h"

void TComparedPalette::Set(const TPalette& palette, const std::string& path) {
  Other = palette;
  File = path;
}

std::vector<TEntryComparison> TComparedPalette::Rows(const TPalette& working,
                                                     const TEntryEncoding& encoding,
                                                     bool beyondThreshold) const {
  if (!Other) return {};
  return ComparePalettes(working, *Other, encoding,
                         beyondThreshold ? Least : std::optional<double>());
}
