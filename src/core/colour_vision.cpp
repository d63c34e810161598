/*
 * Simulates how colours look under a colour vision deficiency and finds the palette entries that
 * become hard to tell apart. SimulatedColor converts a colour to linear light, multiplies it by
 * the vision's matrix and converts it back; ConfusableEntries compares each pair of entries in
 * OKLab with and without that step. The names for the command line and the menu come from one
 * table, searched in both directions.
 */
#include "core/colour_vision.h"

#include <cctype>

#include "core/palette_ops.h"

namespace {

using TMatrix = std::array<std::array<double, 3>, 3>;

// Machado, Oliveira and Fernandes (2009), severity 1.0.
const TMatrix& MatrixOf(TVision vision) {
  // Each row makes one output channel from linear red, green and blue. The weights of a row add up
  // to 1 within rounding, so greys stay practically grey; a mistyped digit would tint them.
  static const TMatrix protanopia = {{{0.152286, 1.052583, -0.204868},
                                      {0.114503, 0.786281, 0.099216},
                                      {-0.003882, -0.048116, 1.051998}}};
  static const TMatrix deuteranopia = {{{0.367322, 0.860646, -0.227968},
                                        {0.280085, 0.672501, 0.047413},
                                        {-0.011820, 0.042940, 0.968881}}};
  static const TMatrix tritanopia = {{{1.255528, -0.076749, -0.178779},
                                      {-0.078411, 0.930809, 0.147602},
                                      {0.004733, 0.691367, 0.303900}}};
  if (vision == TVision::Protanopia) return protanopia;
  if (vision == TVision::Deuteranopia) return deuteranopia;
  // Normal would end up here too, so a caller has to deal with it before asking for a matrix, as
  // SimulatedColor does.
  return tritanopia;
}

// The squared OKLab distance: compared with squared limits, it needs no root per pair.
double SquaredApart(const TOkLab& a, const TOkLab& b) {
  return (a.L - b.L) * (a.L - b.L) + (a.A - b.A) * (a.A - b.A) + (a.B - b.B) * (a.B - b.B);
}

struct TVisionNames {
  TVision Vision;
  const char* Name;   // on the command line
  const char* Title;  // in the menu
};

// The first row doubles as the answer of NamesOf for a value not in the table, so normal vision
// has to stay at the top.
constexpr TVisionNames VisionNames[] = {
    {TVision::Normal, "none", "Normal vision"},
    {TVision::Protanopia, "protan", "Protanopia"},
    {TVision::Deuteranopia, "deutan", "Deuteranopia"},
    {TVision::Tritanopia, "tritan", "Tritanopia"},
};

const TVisionNames& NamesOf(TVision vision) {
  for (const TVisionNames& names : VisionNames) {
    if (names.Vision == vision) return names;
  }
  return VisionNames[0];
}

}  // namespace

std::string VisionName(TVision vision) {
  return NamesOf(vision).Name;
}

std::optional<TVision> VisionNamed(const std::string& name) {
  for (const TVisionNames& names : VisionNames) {
    if (names.Name == name) return names.Vision;
  }
  return std::nullopt;
}

std::string VisionTitle(TVision vision) {
  return NamesOf(vision).Title;
}

TColor SimulatedColor(TColor color, TVision vision) {
  if (vision == TVision::Normal) return color;
  const TRgbBytes rgb = SplitColor(color);
  const std::array<double, 3> linear = {ChannelToLinear(rgb.Red), ChannelToLinear(rgb.Green),
                                        ChannelToLinear(rgb.Blue)};
  const TMatrix& m = MatrixOf(vision);
  std::array<double, 3> seen{};
  for (std::size_t row = 0; row < 3; ++row) {
    // Results can leave the range 0 to 1: full green under protanopia gives 1.052583 for red and
    // -0.048116 for blue. They are handed to LinearToColor as they are.
    seen[row] = m[row][0] * linear[0] + m[row][1] * linear[1] + m[row][2] * linear[2];
  }
  return LinearToColor(seen[0], seen[1], seen[2]);
}

std::array<bool, PaletteSize> ConfusableEntries(const TPalette& colours, TVision vision,
                                                double threshold) {
  // Both conversions are done once per entry up front, since the loops below go through 32640
  // pairs.
  std::array<TOkLab, PaletteSize> normal{};
  std::array<TOkLab, PaletteSize> simulated{};
  for (int i = 0; i < PaletteSize; ++i) {
    normal[i] = ToOkLab(colours[i]);
    simulated[i] = ToOkLab(SimulatedColor(colours[i], vision));
  }
  // The threshold is on the scale of distance x 100, and the limits are squared to match
  // SquaredApart. A threshold of 2 gives 0.02 squared, 0.0004, and nine times that, 0.0036, is the
  // square of 0.06, three times the distance.
  const double within = (threshold / 100) * (threshold / 100);
  const double clearlyApart = 9 * within;
  std::array<bool, PaletteSize> confusable{};
  for (int i = 0; i < PaletteSize; ++i) {
    for (int j = i + 1; j < PaletteSize; ++j) {
      // The first test is strict, so a pair exactly at the threshold is not marked, and a
      // threshold of 0 marks nothing.
      if (SquaredApart(simulated[i], simulated[j]) < within &&
          SquaredApart(normal[i], normal[j]) >= clearlyApart) {
        confusable[i] = confusable[j] = true;
      }
    }
  }
  return confusable;
}

std::string VisionStatusText(TVision vision) {
  if (vision == TVision::Normal) return "";
  std::string title = VisionTitle(vision);
  // The cast matters because tolower is undefined for negative values, which a plain char may
  // hold.
  title[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(title[0])));
  return "Simulating " + title;
}
