// convert's work as a table: an input format and a --to, to the bytes written and the
// status; and the batches it refuses before writing anything.
#include "cli/commands.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "temp_folder.h"

namespace {

// Binary mode keeps line-end bytes as they are. A file that cannot be opened reads as empty, so a
// missing output shows up as a failed comparison.
std::vector<std::uint8_t> Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TPalette Sample() {
  TPalette palette{};
  // Each entry is derived from its index, so that lost or reordered entries change the bytes; a
  // single colour throughout would hide them.
  for (int i = 0; i < PaletteSize; ++i) palette[i] = EncodedColor(i * 0x030507, OwnEncoding);
  return palette;
}

// The input and the expected output both come from WritePaletteAs. The test therefore proves that
// the conversion picks the right formats and encoding and keeps the colours, not that the layout
// of a format is right.
TEST(Converter, EachInputFormatToEachOutputWritesTheFormatsBytes) {
  const TPalette sample = Sample();
  struct TCase {
    TFormat From;
    const char* Input;
    std::optional<TFormat> To;
    TEntryEncoding ToEncoding;
    const char* Output;
  } cases[] = {
      {TFormat::Own, "in.col", std::nullopt, OwnEncoding, "out.gpl"},
      {TFormat::Gpl, "in.gpl", std::nullopt, OwnEncoding, "out.col"},
      {TFormat::Jasc, "in.pal", TFormat::Act, OwnEncoding, "out.act"},
      {TFormat::Riff, "in.pal", TFormat::Hex, OwnEncoding, "out.hex"},
      {TFormat::Act, "in.act", TFormat::Jasc, OwnEncoding, "out.pal"},
      {TFormat::Hex, "in.hex", TFormat::Riff, OwnEncoding, "out.pal"},
      {TFormat::Own, "in.col", TFormat::Raw, *EncodingNamed("bgr444be"), "out.bin"},
      {TFormat::Gpl, "in.gpl", TFormat::Header, *EncodingNamed("rgb555le"), "out.h"},
  };
  for (const TCase& c : cases) {
    // Without a To the output's name decides, as out.gpl does in the first row. The rows that
    // write out.pal name their format, since both Jasc and Riff use that ending.
    const TFormat to = c.To ? *c.To : *FormatForWriting(c.Output);
    SCOPED_TRACE(std::string(c.Input) + " to " + c.Output);
    // Each row has its own folder, so an out.pal written by one row cannot pass for another's.
    TTempFolder folder;
    const std::string input = folder.Write(c.Input, WritePaletteAs(c.From, sample, c.Input, {}));
    TConversion conversion;
    conversion.Inputs = {input};
    conversion.Output = folder / c.Output;
    conversion.To = c.To;
    conversion.ToEncoding = c.ToEncoding;
    std::ostringstream errors;
    EXPECT_EQ(RunConvert(conversion, {}, errors), 0);
    EXPECT_EQ(errors.str(), "");
    EXPECT_EQ(Read(folder / c.Output),
              WritePaletteAs(to, sample, folder / c.Output, {}, c.ToEncoding));
  }
}

TEST(Converter, RefusesWhatWouldLoseAFileAndWritesNothing) {
  TTempFolder folder;
  const std::string col =
      folder.Write("x.col", WritePaletteAs(TFormat::Own, Sample(), "x.col", {}));
  ::mkdir((folder / "a").c_str(), 0700);
  ::mkdir((folder / "out").c_str(), 0700);
  // This file shares the stem x with x.col but lies in another folder, so converting both into out
  // gives the same name, out/x.act, twice.
  const std::string other =
      folder.Write("a/x.gpl", WritePaletteAs(TFormat::Gpl, Sample(), "x", {}));
  // Four bytes are only the start of the header line, so reading this file has to fail.
  const std::string bad = folder.Write("bad.gpl", {'G', 'I', 'M', 'P'});
  struct TCase {
    const char* Name;
    TConversion Conversion;
    int Status;
    std::string Says;
  } cases[] = {
      {"two inputs, one output",
       {{col, other}, "", folder / "out", {}, TFormat::Act},
       1,
       "both " + col + " and " + other + " would be written here"},
      {"onto itself in another format",
       {{other}, other, "", {}, TFormat::Hex},
       1,
       "is the input " + other + " itself"},
      {"a bad input among good ones",
       {{bad, col}, "", folder / "out", {}, TFormat::Hex},
       1,
       "bad.gpl: no GIMP header"},
  };
  // The rows share one folder and run in order, and the checks after the loop look at what they
  // left. Only the first row asks for Act and only the third writes Hex into out, so each file
  // there points to one row. The third still returns 1, although its good input is converted.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::ostringstream errors;
    EXPECT_EQ(RunConvert(c.Conversion, {}, errors), c.Status);
    EXPECT_NE(errors.str().find(c.Says), std::string::npos) << errors.str();
  }
  // The second row aimed Hex at this very file, so finding its Gpl bytes unchanged shows that the
  // refusal came before any writing.
  EXPECT_EQ(Read(other), WritePaletteAs(TFormat::Gpl, Sample(), "x", {})) << "the input kept";
  EXPECT_TRUE(std::filesystem::exists(folder / "out/x.hex")) << "the good input converted";
  EXPECT_FALSE(std::filesystem::exists(folder / "out/x.act")) << "nothing of a refused batch";
}

}  // namespace
