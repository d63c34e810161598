// Colours as a colour-blind person sees them: the full-severity protanopia, deuteranopia and
// tritanopia of Machado, Oliveira and Fernandes (2009), one matrix each on linear RGB.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "core/palette_entry.h"

enum class TVision { Normal, Protanopia, Deuteranopia, Tritanopia };

inline constexpr std::array<TVision, 4> Visions = {TVision::Normal, TVision::Protanopia,
                                                   TVision::Deuteranopia, TVision::Tritanopia};

// "none", "protan", "deutan", "tritan": the names on the command line, and back.
std::string VisionName(TVision vision);
std::optional<TVision> VisionNamed(const std::string& name);
// "Normal vision", "Protanopia", ...: the names in the menu.
std::string VisionTitle(TVision vision);
// What a window's status says while a vision is simulated: "Simulating protanopia"; nothing
// in normal vision.
std::string VisionStatusText(TVision vision);

TColor SimulatedColor(TColor color, TVision vision);

// The entries that another entry comes within threshold of (OKLab distance x 100) under the
// simulation, while the two are clearly apart in normal vision: at least three times the
// threshold. Repeated colours are not confusable: they are one colour.
std::array<bool, PaletteSize> ConfusableEntries(const TPalette& colours, TVision vision,
                                                double threshold);
