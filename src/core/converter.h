// The command-line converter's work: palettes from one format to another, and the entries
// of a palette as lines of text. Messages go to the error stream, one line each.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/formats/formats.h"

struct TConversion {
  std::vector<std::string> Inputs;
  std::string Output;     // the one output, or
  std::string OutputDir;  // the folder the outputs go to, each named after its input
  std::optional<TFormat> From;
  std::optional<TFormat> To;
  // The entry encodings of raw entries read and written.
  TEntryEncoding FromEncoding = OwnEncoding;
  TEntryEncoding ToEncoding = OwnEncoding;
};

// The format an output is written in: the one given, or the one its name tells. Throws
// EFormatError when neither tells one, or the format is read only.
TFormat OutputFormat(std::optional<TFormat> to, const std::string& output);

// Reads a palette from a file in the format given, or the one its content tells (raw entries
// in encoding); the note, if any, goes to the error stream. Throws EFormatError naming the
// file.
TPalette ReadAnyPalette(const std::string& path, std::optional<TFormat> from,
                        const TEntryEncoding& encoding, const TImageCodec& images,
                        std::ostream& errors);

// Converts every input; a failure is named on the error stream and the others still
// convert. Returns 0 when every file converted, 1 when any failed.
int ConvertPalettes(const TConversion& conversion, const TImageCodec& images, std::ostream& errors);

// One line an entry: index, R, G, B and the file bytes as the right click shows them in the
// encoding wordsIn, apart by tabs. Returns 0, or 1 when the file cannot be read.
int PrintPaletteInfo(const std::string& path, std::optional<TFormat> from,
                     const TEntryEncoding& fromEncoding, const TEntryEncoding& wordsIn,
                     const TImageCodec& images, std::ostream& out, std::ostream& errors);

// tinvar diff: one line an entry whose colours the two files hold differently (beyond the
// threshold, when one is given): "index<TAB>R G B<TAB>R G B<TAB>distance". Like cmp, returns 0
// when they hold the same, 1 when they differ, 2 when either cannot be read.
int DiffPalettes(const std::string& first, const std::string& second, std::optional<TFormat> from,
                 const TEntryEncoding& fromEncoding, std::optional<double> threshold,
                 const TImageCodec& images, std::ostream& out, std::ostream& errors);
