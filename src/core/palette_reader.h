// Reading any palette file: the one way a file becomes a palette, for File/Open, Import,
// Compare and the command line alike. The format is the one named, or the one the content
// and the name tell.
#pragma once

#include <optional>
#include <string>

#include "core/formats/formats.h"

struct TPaletteSource {
  // The format named by the user (raw entries in RawEncoding); none: the file tells.
  std::optional<TFormat> From;
  TEntryEncoding RawEncoding = OwnEncoding;
  // This program's own files are read as File/Open reads them: opened for writing as well,
  // so that a file the user may only read is refused where File/Open refuses it, and a file
  // that cannot be read is refused with File/Open's words.
  bool OwnAsOpen = false;
  // The words this program's own files (.col, .pl) are read in: RGB565 unless the user named
  // others for the file (the window keeps that choice with it; the command line's --machine
  // names them each time). Nothing in the file tells them.
  TEntryEncoding OwnFileWords = OwnEncoding;
  // On a machine, its words: those of raw entries named by nothing but a .bin name. Without
  // one a .bin is refused, asking the user to name its words in the way EncodingNamedBy says.
  std::optional<TEntryEncoding> MachineWords = std::nullopt;
  const char* EncodingNamedBy = "the file type chosen in the dialog";
};

struct TPaletteRead {
  TPalette Palette{};
  TFormat Format = TFormat::Own;
  TEntryEncoding Encoding = OwnEncoding;  // raw entries' encoding; the program's own otherwise
  int Colours = 0;   // how many colours the file held, which may be more or fewer than 256
  std::string Note;  // what the user is to read of a file not one palette long, or nothing
};

// Throws EInOutError for a file that cannot be read, and EFormatError (naming the file) for
// content that is not what its format promises, or a file too large to be any palette.
TPaletteRead ReadAnyPaletteFile(const std::string& path, const TPaletteSource& source,
                                const TImageCodec& images);
