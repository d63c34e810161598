// The palette the working one is compared with (File/Compare with): its colours, the file
// they came from, and the distance below which two entries count as equal.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/compare.h"

class TComparedPalette {
 public:
  void Set(const TPalette& palette, const std::string& path);
  bool Active() const { return Other.has_value(); }
  const TPalette& Palette() const { return *Other; }
  const std::string& Path() const { return File; }
  // Entries closer than this (OKLab distance x 100) count as equal; none: any difference.
  void SetThreshold(std::optional<double> threshold) { Least = threshold; }
  std::optional<double> Threshold() const { return Least; }
  // The working palette beside the other, entry by entry, in the encoding given; nothing
  // when no palette is compared with. A row differs at any difference, or with the
  // threshold, only beyond it.
  std::vector<TEntryComparison> Rows(const TPalette& working, const TEntryEncoding& encoding,
                                     bool beyondThreshold) const;

 private:
  std::optional<TPalette> Other;
  std::string File;
  std::optional<double> Least;
};
