// GIF pictures read as indexed pictures: the first frame's indices on the logical screen,
// the rest of the screen the background's index. Qt's reader paints a GIF's frames into
// colours and keeps no indices, so the preview could not show a GIF through the palette.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/image.h"

// Whether bytes begin as a GIF does: the one place that tells a GIF.
bool IsGif(std::span<const std::uint8_t> bytes);

// Throws EFormatError naming the file and what was wrong: a block that ends early, no colour
// table, a frame outside the screen, a code the picture's dictionary does not hold, or
// picture data that ends before the frame is full.
TPicture ReadGifPicture(std::span<const std::uint8_t> bytes, const std::string& name);
