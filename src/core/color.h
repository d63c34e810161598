// The colour value shared by the palette code and the window layer.
#pragma once

#include <cstdint>

// A colour laid out as 0x00BBGGRR: red in the low byte, the top byte zero.
using TColor = std::int32_t;
