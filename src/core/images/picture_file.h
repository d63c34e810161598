// Pictures from files: how large a picture may be, the canvas an image's header declares
// before anything is decoded, and the one way bytes become a picture (a GIF by the program's
// own reader, so that it stays indexed; any other image by the image library).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/image.h"

// A picture of more pixels than this is refused before it is decoded: 8192 x 4096, four
// times a 4K screen, whose pixels the program keeps in 128 MiB.
inline constexpr long long LargestPicturePixels = 8192LL * 4096;
// A picture file larger than this is refused before it is read.
inline constexpr std::size_t LargestPictureFile = 256 * 1024 * 1024;
// An image read for its colours as a palette is refused above this.
inline constexpr long long LargestPaletteImagePixels = 4096LL * 4096;

// The pixels an image's header says its canvas holds (a GIF's logical screen, a BMP's
// absolute height, a JPEG's frame), read before any decoding; nothing for bytes that are no
// image header.
std::optional<long long> DeclaredImagePixels(std::span<const std::uint8_t> bytes);

// What a picture is read for, which decides how large it may be and what its refusals say.
enum class TPictureUse {
  Colours,  // an image as a palette: a PNG, GIF or BMP image of at most 4096 x 4096
  Picture,  // a picture to show through a palette: also JPEG, at most 8192 x 4096
};

// The picture bytes hold, read for the use given. Throws EFormatError starting with name.
TPicture DecodePicture(std::span<const std::uint8_t> bytes, const std::string& name,
                       const TImageCodec& images, TPictureUse use);

// Reads a picture file, refusing a file or a canvas too large before decoding it. Throws
// EFormatError naming the file.
TPicture ReadPictureFile(const std::string& path, const TImageCodec& images);
