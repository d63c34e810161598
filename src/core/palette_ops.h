// Operations on chosen entries of a palette: ramps, orderings, duplicates, and colours as
// text. Entries are given as palette indices in increasing order.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/entry_encoding.h"
#include "core/palette_entry.h"

// A colour in OKLab: L is lightness from 0 (black) to 1 (white); a and b are the
// green-red and blue-yellow axes.
struct TOkLab {
  double L = 0;
  double A = 0;
  double B = 0;
};
TOkLab ToOkLab(TColor color);
// From linear sRGB (0..1 a channel), and a channel (0..255, whole or not) to linear by the
// sRGB transfer curve of IEC 61966-2-1.
TOkLab LinearToOkLab(double red, double green, double blue);
double ChannelToLinear(double channel);
// Back to a screen colour, each channel clamped to 0..255 and rounded half away from zero.
TColor FromOkLab(const TOkLab& lab);
// A screen colour of linear channels, each clamped to 0..1 first.
TColor LinearToColor(double red, double green, double blue);

// The indices whose flag is set, in increasing order.
std::vector<int> ChosenEntries(const std::vector<bool>& chosen);

// The first and last entries keep their colours; the k-th of m gets, channel by channel,
// c0 + (c1 - c0) * k / (m - 1), rounded half away from zero. Needs three entries or more.
void GradientRgb(TPalette& palette, std::span<const int> entries);
// The same path taken in OKLab, so that lightness steps evenly.
void GradientPerceptual(TPalette& palette, std::span<const int> entries);
// The entries' colours reordered among the same positions: darkest first by OKLab L; or the
// near-greys first by lightness, then the rest by OKLCh hue. Ties keep their order.
void SortByLightness(TPalette& palette, std::span<const int> entries);
void SortByHue(TPalette& palette, std::span<const int> entries);
// The entries' colours in the opposite order; for two entries, a swap.
void ReverseEntries(TPalette& palette, std::span<const int> entries);

// Entries whose file bytes equal those of an earlier entry: colours the file cannot tell
// apart from one before them.
std::vector<bool> DuplicateEntries(const TPalette& palette,
                                   const TEntryEncoding& encoding = OwnEncoding);

// A colour written as RRGGBB or #RRGGBB in either case, and as #RGB when threeDigits allows
// it; none for any other word.
std::optional<TColor> ColourFromHex(const std::string& word, bool threeDigits);

// "#C86432", one colour a line.
std::string ColoursAsText(std::span<const TColor> colours);
// Colours written as #RGB, #RRGGBB or RRGGBB, separated by blanks, commas or new lines.
// Throws EConvertError with the user's message when a word is no colour, or there is none.
std::vector<TColor> ColoursFromText(const std::string& text);

// The operations on ticked entries: each one step of undo named Name, for at least Fewest
// and at most Most ticked entries.
enum class TOperation {
  GradientRgb,
  GradientPerceptual,
  SortByLightness,
  SortByHue,
  Reverse,
  Swap
};
struct TOperationKind {
  const char* Name;
  std::size_t Fewest;
  std::size_t Most;
  void (*Run)(TPalette&, std::span<const int>);
};
const TOperationKind& OperationKind(TOperation operation);
