// The picture commands of the command line, and the reading of a picture file that the
// editor shares with them.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "core/formats/formats.h"
#include "core/picture/remap.h"

// Reads a picture, refusing a file or a canvas too large before decoding it. Throws
// EFormatError naming the file.
TPicture ReadPictureFile(const std::string& path, const TImageCodec& images);

// Each colour of a palette as a file of the encoding holds it.
TPalette FileColours(const TPalette& palette, const TEntryEncoding& encoding);

// The entries of a picture's pixels: an indexed picture keeps its own, any other is
// remapped to the colours.
std::vector<std::uint8_t> PixelEntries(const TPicture& picture, const TPalette& fileColours,
                                       TDither dither);

struct TRemapJob {
  std::string Picture;
  std::string Palette;
  std::string Output;
  std::optional<TFormat> From;                // the palette's format; none: its content tells
  TEntryEncoding FromEncoding = OwnEncoding;  // of a raw palette
  TEntryEncoding Encoding = OwnEncoding;      // the palette's colours as this encoding holds them
  TDither Dither = TDither::None;
};
// tinvar remap: the picture as an indexed PNG whose colour table is the palette as the file
// holds it. Returns 0, or 1 with a message on the error stream.
int RemapPictureFile(const TRemapJob& job, const TImageCodec& images, std::ostream& errors);

struct TQuantizeJob {
  std::string Picture;
  std::string Output;
  int Colours = PaletteSize;
  std::optional<TFormat> To;  // none: the output's name tells
  TEntryEncoding ToEncoding = OwnEncoding;
};
// tinvar quantize: a palette file of the colours that represent the picture best as the
// output's encoding holds them; entries past those colours are black. Returns 0, or 1 with
// a message on the error stream.
int QuantizePictureFile(const TQuantizeJob& job, const TImageCodec& images, std::ostream& errors);
