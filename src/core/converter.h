// Converting palette files from one format to another: where each output goes, which
// outputs of a batch would collide, and the writing of one converted palette. Reading is
// ReadAnyPaletteFile's; the command line runs the batch and reports.
#pragma once

#include <optional>
#include <string>
#include <vector>
#include "core/formats/formats.h"
#include "core/levels.h"
#include "core/palette_reader.h"

struct TConversion {
  std::vector<std::string> Inputs;
  std::string Output;     // the one output, or
  std::string OutputDir;  // the folder the outputs go to, each named after its input
  TPaletteSource Source;  // how the inputs are read
  std::optional<TFormat> To;
  // The entry encoding of raw entries and C headers written.
  TEntryEncoding ToEncoding = OwnEncoding;
  // How a field becomes an 8-bit colour between a format of words and an 8-bit one; on a
  // machine (Source.MachineWords) every colour is seen through its words, whatever the
  // files' formats.
  TLevels Levels = TLevels::Shifted;
};

// The format an output is written in: the one given, or the one its name tells. Throws
// EFormatError when neither tells one, or the format is read only.
TFormat OutputFormat(std::optional<TFormat> to, const std::string& output);

// The file an input is converted to, in the format to.
std::string ConvertedPath(const TConversion& conversion, const std::string& input, TFormat to);

// Two inputs of a batch that would be written to one output (the second would replace the
// first): the message naming both. Nothing of such a batch is written.
std::optional<std::string> CollidingOutputs(const TConversion& conversion);

// Writes a palette read from input to output in the format to, its folder synced later
// (SyncFolder). Throws EFormatError naming the file, also when output is input itself and
// would lose what it holds.
void WriteConverted(const std::string& input, const std::string& output, TFormat to,
                    const TPalette& palette, const TEntryEncoding& encoding,
                    const TImageCodec& images);

// A failure to write an output, named: a folder that does not exist is said to be one, where
// "File not found" would read as if the output were to exist already.
EFormatError WriteFailure(const std::string& output, const EInOutError& error);

// Refuses (EFormatError naming both) an output that is one of the inputs, through any link:
// writing it would lose the input.
void RefuseOutputOntoInput(const std::string& output, const std::vector<std::string>& inputs);

// Refuses (EFormatError) two outputs of one command that name one file, however they are
// written ("pal.png" and "./pal.png", a link to it): the second would replace the first.
void RefuseOneFileForTwoOutputs(const std::string& first, const std::string& second);

// The format a palette's words go out in: on a machine (its words given) the program's own
// files hold them, as raw entries do, 512 bytes in the machine's words.
TFormat WordsWrittenAs(TFormat to, const std::optional<TEntryEncoding>& machineWords);

// The encoding a palette made for a file of the format to is chosen in: raw entries and C
// headers keep the encoding given; every other format holds the program's own 16-bit colours.
TEntryEncoding EncodingOfOutput(TFormat to, const TEntryEncoding& encoding);
