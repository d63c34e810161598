// The image library the core is given: pictures decoded and indexed PNGs written with Qt's
// image plug-ins.
#pragma once

#include "core/image.h"

const TImageCodec& QtImageCodec();
