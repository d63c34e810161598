// Prints every RGB565 colour and its three simulations, one colour a line: R G B, then R G B
// under protanopia, deuteranopia and tritanopia, for colour_vision_check.py to compare.
#include <cstdio>

#include "core/colour_vision.h"
#include "core/entry_encoding.h"

int main() {
  for (unsigned word = 0; word < 65536; ++word) {
    const TColor colour = ValueColor(static_cast<std::uint16_t>(word), OwnEncoding);
    TRgbBytes rgb = SplitColor(colour);
    std::printf("%d %d %d", rgb.Red, rgb.Green, rgb.Blue);
    for (const TVision vision : {TVision::Protanopia, TVision::Deuteranopia, TVision::Tritanopia}) {
      rgb = SplitColor(SimulatedColor(colour, vision));
      std::printf(" %d %d %d", rgb.Red, rgb.Green, rgb.Blue);
    }
    std::printf("\n");
  }
  return 0;
}
