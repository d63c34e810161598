/*
 * Recolours, reorders and compares palette entries, and turns colours into text and back. The
 * gradients, sorts and the reversal reach the palette through a list of positions and write only
 * to those positions; the indices are not checked, so each must lie inside the palette. Perceptual
 * work runs from channels through linear light to OKLab, and a gradient returns by the inverse
 * path, ending in LinearToColor. OperationKind puts these list operations behind one function
 * type, with the entry counts each accepts.
 */
#include "core/palette_ops.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>

#include "core/numbers.h"

namespace {

// Undoes ChannelToLinear but leaves the scaling by 255 to the caller. At the threshold the
// straight part gives 12.92 * 0.0031308, about 0.04045, which is the limit ChannelToLinear tests.
double FromLinear(double linear) {
  return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

// The clamp must precede the cast, because converting a double outside the range of uint8_t is
// undefined.
std::uint8_t ToChannel(double value) {
  return static_cast<std::uint8_t>(std::round(std::clamp(value, 0.0, 255.0)));
}

// Chroma below this is grey to the eye: such colours have no hue worth sorting by.
constexpr double GreyChroma = 0.02;

// atan2 gives -180 to 180 degrees; a negative angle gains a full turn, so -90 becomes 270.
double Hue(const TOkLab& lab) {
  const double degrees = std::atan2(lab.B, lab.A) * 180.0 / std::acos(-1.0);
  return degrees < 0 ? degrees + 360.0 : degrees;
}

// Reorders the entries' colours by key, stably; each colour's key is worked out once.
template <class Key>
void SortEntries(TPalette& palette, std::span<const int> entries, Key key) {
  using TKeyed = std::pair<decltype(key(TColor{})), TColor>;
  // The colours are copied out before any is written back, since the positions read are also the
  // positions written.
  std::vector<TKeyed> keyed;
  for (const int i : entries) keyed.emplace_back(key(palette[i]), palette[i]);
  // Only the key is compared: comparing whole pairs would order equal keys by colour value and
  // lose the order they came in.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const TKeyed& a, const TKeyed& b) { return a.first < b.first; });
  for (std::size_t k = 0; k < entries.size(); ++k) palette[entries[k]] = keyed[k].second;
}

}  // namespace

// OKLab as Björn Ottosson defines it in "A perceptual color space for image processing"
// (2020, https://bottosson.github.io/posts/oklab/): linear sRGB to an LMS cone response,
// a cube root, and a second matrix; the inverse undoes each step. The matrices are his.
TOkLab LinearToOkLab(double r, double g, double b) {
  // Each row of these weights sums to about 1, so white gives L near 1, and any grey gives A and B
  // near 0, which is what SortByHue relies on to find greys.
  const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
  const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
  const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
  return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
          1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
          0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

double ChannelToLinear(double channel) {
  const double c = channel / 255.0;
  // Channels 0 to 10 fall on the straight part (10 / 255 is about 0.039), whole channels from 11
  // up on the power curve.
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

TOkLab ToOkLab(TColor color) {
  const TRgbBytes rgb = SplitColor(color);
  return LinearToOkLab(ChannelToLinear(rgb.Red), ChannelToLinear(rgb.Green),
                       ChannelToLinear(rgb.Blue));
}

TColor FromOkLab(const TOkLab& lab) {
  const double l = std::pow(lab.L + 0.3963377774 * lab.A + 0.2158037573 * lab.B, 3);
  const double m = std::pow(lab.L - 0.1055613458 * lab.A - 0.0638541728 * lab.B, 3);
  const double s = std::pow(lab.L - 0.0894841775 * lab.A - 1.2914855480 * lab.B, 3);
  const double r = 4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s;
  const double g = -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s;
  const double b = -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s;
  // A point between two screen colours in OKLab may lie outside the sRGB range, so r, g and b can
  // leave 0..1 here; LinearToColor clamps them.
  return LinearToColor(r, g, b);
}

TColor LinearToColor(double red, double green, double blue) {
  return JoinColor({ToChannel(255 * FromLinear(std::clamp(red, 0.0, 1.0))),
                    ToChannel(255 * FromLinear(std::clamp(green, 0.0, 1.0))),
                    ToChannel(255 * FromLinear(std::clamp(blue, 0.0, 1.0)))});
}

std::vector<int> ChosenEntries(const std::vector<bool>& chosen) {
  std::vector<int> entries;
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    if (chosen[i]) entries.push_back(static_cast<int>(i));
  }
  return entries;
}

void GradientRgb(TPalette& palette, std::span<const int> entries) {
  // Fewer than three entries leave nothing between the ends. Returning here also keeps front() and
  // back() off an empty list and d from being 0.
  if (entries.size() < 3) return;
  const int d = static_cast<int>(entries.size()) - 1;
  const TRgbBytes first = SplitColor(palette[entries.front()]);
  const TRgbBytes last = SplitColor(palette[entries.back()]);
  // Every value lies between two channels, so it is never negative: half away from zero is
  // half up, done in whole numbers.
  const auto step = [d](int c0, int c1, int k) {
    // Adding d before dividing by 2 * d rounds a half up. From 0 to 255 with d = 2 and k = 1: 2 *
    // 255 + 2 = 512, and 512 / 4 = 128.
    const int twice = 2 * (c0 * d + (c1 - c0) * k) + d;
    return static_cast<std::uint8_t>(twice / (2 * d));
  };
  for (int k = 1; k < d; ++k) {
    palette[entries[k]] = JoinColor({step(first.Red, last.Red, k), step(first.Green, last.Green, k),
                                     step(first.Blue, last.Blue, k)});
  }
}

void GradientPerceptual(TPalette& palette, std::span<const int> entries) {
  if (entries.size() < 3) return;
  const double d = static_cast<double>(entries.size() - 1);
  const TOkLab first = ToOkLab(palette[entries.front()]);
  const TOkLab last = ToOkLab(palette[entries.back()]);
  // The end entries are not written, so their colours keep their exact values instead of passing
  // through OKLab and back.
  for (std::size_t k = 1; k + 1 < entries.size(); ++k) {
    const double t = static_cast<double>(k) / d;
    palette[entries[k]] =
        FromOkLab({first.L + (last.L - first.L) * t, first.A + (last.A - first.A) * t,
                   first.B + (last.B - first.B) * t});
  }
}

void SortByLightness(TPalette& palette, std::span<const int> entries) {
  SortEntries(palette, entries, [](TColor c) { return ToOkLab(c).L; });
}

void SortByHue(TPalette& palette, std::span<const int> entries) {
  // The group number is compared first, so a lightness (about 0 to 1) is never weighed against a
  // hue in degrees.
  SortEntries(palette, entries, [](TColor c) {
    const TOkLab lab = ToOkLab(c);
    const bool grey = std::hypot(lab.A, lab.B) < GreyChroma;
    // Greys before colours; greys by lightness, colours by hue.
    return std::pair{grey ? 0 : 1, grey ? lab.L : Hue(lab)};
  });
}

void ReverseEntries(TPalette& palette, std::span<const int> entries) {
  // b stays one past the right-hand entry, so an empty list ends the loop at once without wrapping
  // below zero. Five entries swap 0 with 4 and 1 with 3; the middle one stays.
  for (std::size_t a = 0, b = entries.size(); a + 1 < b; ++a, --b) {
    std::swap(palette[entries[a]], palette[entries[b - 1]]);
  }
}

std::vector<bool> DuplicateEntries(const TPalette& palette, const TEntryEncoding& encoding) {
  std::vector<bool> duplicate(palette.size(), false);
  std::vector<bool> seen(1 << 16, false);
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const std::uint16_t word = EntryValue(palette[i], encoding);
    // The flag is read before it is set, so the first entry with a given word is not marked, only
    // the later ones.
    duplicate[i] = seen[word];
    seen[word] = true;
  }
  return duplicate;
}

std::string ColoursAsText(std::span<const TColor> colours) {
  std::string text;
  for (const TColor colour : colours) {
    const TRgbBytes rgb = SplitColor(colour);
    // Holds '#', six digits and the terminating zero.
    char line[8];
    std::snprintf(line, sizeof line, "#%02X%02X%02X", rgb.Red, rgb.Green, rgb.Blue);
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

namespace {

// True for an empty string as well; ColourFromHex rejects that by its length. The unsigned char
// parameter matters because isxdigit is undefined for negative values other than EOF.
bool IsHex(const std::string& digits) {
  return std::all_of(digits.begin(), digits.end(),
                     [](unsigned char c) { return std::isxdigit(c) != 0; });
}

}  // namespace

std::optional<TColor> ColourFromHex(const std::string& word, bool threeDigits) {
  const bool hash = !word.empty() && word[0] == '#';
  const std::string digits = hash ? word.substr(1) : word;
  // The digits are checked before stoul, which by itself would accept leading blanks, a sign or a
  // 0x prefix. Three digits count only after a '#', so "#abc" can pass but "abc" cannot.
  if (!IsHex(digits) || !(digits.size() == 6 || (threeDigits && hash && digits.size() == 3))) {
    return std::nullopt;
  }
  const unsigned long value = std::stoul(digits, nullptr, 16);
  // Multiplying by 17 repeats a hexadecimal digit: #F80 gives 15 * 17 = 255, 8 * 17 = 136 and 0,
  // the same as #FF8800.
  if (digits.size() == 3) {
    return JoinColor({static_cast<std::uint8_t>(((value >> 8) & 0xF) * 17),
                      static_cast<std::uint8_t>(((value >> 4) & 0xF) * 17),
                      static_cast<std::uint8_t>((value & 0xF) * 17)});
  }
  return JoinColor({static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                    static_cast<std::uint8_t>(value)});
}

std::vector<TColor> ColoursFromText(const std::string& text) {
  static const std::string Expected =
      "write colours as #RGB, #RRGGBB or RRGGBB, separated by blanks, commas or new lines";
  std::vector<TColor> colours;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t start = text.find_first_not_of(" \t\r\n,", at);
    // Only separators are left, so the text may end in blanks, commas or new lines.
    if (start == std::string::npos) break;
    std::size_t end = text.find_first_of(" \t\r\n,", start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    const std::optional<TColor> colour = ColourFromHex(word, true);
    if (!colour) {
      const std::string shown = word.size() > 20 ? word.substr(0, 20) + "..." : word;
      throw EConvertError("'" + shown + "' is not a colour: " + Expected);
    }
    colours.push_back(*colour);
    at = end;
  }
  if (colours.empty()) throw EConvertError("The text holds no colour: " + Expected);
  return colours;
}

const TOperationKind& OperationKind(TOperation operation) {
  // Indexed by the value of TOperation, so the rows must stay in the order of its enumerators. The
  // table is static, which keeps the returned reference valid.
  static const std::array<TOperationKind, 6> kinds{{
      {"Gradient (RGB)", 3, PaletteSize, GradientRgb},
      {"Gradient (perceptual)", 3, PaletteSize, GradientPerceptual},
      {"Sort by lightness", 2, PaletteSize, SortByLightness},
      {"Sort by hue", 2, PaletteSize, SortByHue},
      {"Reverse", 2, PaletteSize, ReverseEntries},
      {"Swap", 2, 2, ReverseEntries},  // of two entries, the reverse is the swap
  }};
  return kinds[static_cast<std::size_t>(operation)];
}
