// Palettes in image files, read and written with Qt's image library.
#pragma once

#include "core/formats/formats.h"

// Reads an indexed image's colour table, or the distinct colours of any other image in
// reading order; writes a 16 x 16 indexed PNG whose pixel i has index i.
const TImageCodec& QtImageCodec();
