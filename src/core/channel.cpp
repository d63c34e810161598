/*
 * Scales one colour channel of the ticked entries by a percentage, reading it from the working
 * palette and writing the rounded, clamped result into the preview.
 */
#include "core/channel.h"

#include <algorithm>
#include <cmath>

int ChannelValue(int base, int p) {
  // The percentage is a change added to the base: 0 keeps it, -100 gives 0. The rounding to double
  // must stay: a tenth becomes slightly more than 0.1, so 15 gives just over 16.5 and rounds to
  // 17, where an exact 16.5 would go to 16.
  const double factor = static_cast<double>(static_cast<long double>(p) / 100.0L);
  const long double t = static_cast<long double>(base) * factor;
  const long double s = t + base;
  return static_cast<int>(std::nearbyint(s));  // the default rounding: to nearest, halves to even
}

// A result beyond the channel's range is held at its end, never wrapped round.
std::uint8_t ScaledChannel(int base, int p) {
  return static_cast<std::uint8_t>(std::clamp(ChannelValue(base, p), 0, 255));
}

void PreviewChannelStep(TPalette& preview, const TPalette& working,
                        const std::array<bool, PaletteSize>& ticked, TChannel channel,
                        int percent) {
  std::uint8_t TRgbBytes::*field = channel == TChannel::Red     ? &TRgbBytes::Red
                                   : channel == TChannel::Green ? &TRgbBytes::Green
                                                                : &TRgbBytes::Blue;
  for (std::size_t i = 0; i < PaletteSize; ++i) {
    if (!ticked[i]) continue;
    TRgbBytes colour = SplitColor(preview[i]);
    colour.*field = ScaledChannel(SplitColor(working[i]).*field, percent);
    preview[i] = JoinColor(colour);
  }
}
