// The arithmetic of the channel panel: a channel scaled by a whole percentage.
#pragma once

#include <array>
#include <cstdint>

#include "core/palette_entry.h"

// base scaled by p percent, rounded to the nearest integer with halves to even. The factor
// p / 100 is rounded to double and the rest is computed in x87 extended precision, which
// decides the near-halves: 15 at 10 % gives 17, 35 at 10 % gives 39.
int ChannelValue(int base, int p);
// ChannelValue clamped to a channel's 0..255.
std::uint8_t ScaledChannel(int base, int p);

enum class TChannel { Red, Green, Blue };
// One step of the channel panel on preview: each ticked entry gets the channel recomputed
// from its working colour (so steps on one channel do not add up) while keeping the other
// two from the preview (so changes to different channels combine).
void PreviewChannelStep(TPalette& preview, const TPalette& working,
                        const std::array<bool, PaletteSize>& ticked, TChannel channel, int percent);
