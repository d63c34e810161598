// The formats of other programs: each reader on small files made here, each writer byte for
// byte, round trips of real-looking palettes, and every kind of malformed input. Images
// need Qt's image library and are tested with the window layer.
#include "core/formats/formats.h"

#include <gtest/gtest.h>

#include "core/io_error.h"
#include "core/palette_file.h"
#include "core/regular_file.h"
#include "temp_folder.h"

namespace {

const TImageCodec NoImages{};

std::vector<std::uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

// The casts keep the low eight bits, so arguments must lie in 0 to 255: 256 would quietly become
// 0.
TColor Rgb(int r, int g, int b) {
  return JoinColor(
      {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)});
}

// Detection runs first and its answer picks the reader, so a case that passes here proves both
// steps. An exception from either one reaches the caller.
TImportedPalette Read(const std::vector<std::uint8_t>& bytes, const std::string& name) {
  return ReadPaletteAs(DetectFormat(bytes, name), bytes, name, NoImages);
}

// Catches std::exception rather than one error type, because the refusals compared below come from
// more than one layer. When nothing is thrown the returned text matches no expected message, so
// the case fails readably.
std::string ReadError(const std::vector<std::uint8_t>& bytes, const std::string& name) {
  try {
    Read(bytes, name);
  } catch (const std::exception& error) {
    return error.what();
  }
  return "no error";
}

// The two sizes and the count are given apart from the number of entries so that a malformed file
// can make them disagree. A sound file of n entries has chunkSize 4 + 4n and riffSize 12 +
// chunkSize: three entries give 16 and 28, in a file of 36 bytes.
std::vector<std::uint8_t> Riff(int count, std::uint32_t riffSize, std::uint32_t chunkSize,
                               std::size_t entries) {
  std::vector<std::uint8_t> b = Bytes("RIFF");
  // RIFF numbers are stored low byte first: 28 becomes 1C 00 00 00.
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(riffSize >> (8 * i)));
  // Two four-letter tags in a row: the space belongs to "PAL ", and "data" opens the chunk.
  const auto rest = Bytes("PAL data");
  b.insert(b.end(), rest.begin(), rest.end());
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(chunkSize >> (8 * i)));
  // The version 0x0300 and then the count, both 16 bits, low byte first.
  b.insert(b.end(),
           {0x00, 0x03, static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8)});
  // An entry is red, green, blue and a flags byte. The index goes into blue so that entries read
  // out of order or from a wrong offset show up.
  for (std::size_t i = 0; i < entries; ++i)
    b.insert(b.end(), {10, 20, static_cast<std::uint8_t>(i), 0});
  return b;
}

struct TReadCase {
  const char* Name;
  std::string File;
  std::vector<std::uint8_t> Bytes;
  std::vector<TColor> First;  // the first colours of the palette
  // How many colours the file holds, before the palette is filled up to 256; First may list fewer.
  int Colours;
};

std::vector<TReadCase> ReadCases() {
  std::vector<std::uint8_t> act(768, 0);
  // Byte 765 is the red of entry 255. It matters in the 772-byte copy below, whose count of 2 must
  // leave entry 255 black although the file has a value there.
  act[0] = 1, act[1] = 2, act[2] = 3, act[765] = 9;
  std::vector<std::uint8_t> act772 = act;
  // The count is stored high byte first: 00 02 is 2, where the other order would give 512.
  act772.insert(act772.end(), {0x00, 0x02, 0xFF, 0xFF});
  // Six-bit values are multiplied by four on reading: 1 and 2 become 4 and 8, and the filler 63
  // becomes 252.
  std::vector<std::uint8_t> animator6(768, 63);
  animator6[0] = 0, animator6[1] = 1, animator6[2] = 2;
  // The first four bytes, low byte first, are 0x0308 = 776: this header of 8 bytes and the 768
  // that follow.
  std::vector<std::uint8_t> animator8 = {0x08, 0x03, 0, 0, 0x23, 0xB1, 0, 0};
  // The cast wraps after 255, so values above 63 occur, which the six-bit form refuses. They must
  // come back unscaled: entry 1 is 3, 4, 5.
  for (int i = 0; i < 768; ++i) animator8.push_back(static_cast<std::uint8_t>(i));
  // Names and contents are mixed on purpose: JASC and RIFF share .pal, and a GIMP file is called
  // .txt. In the last case the bytes E0 07 form the word 0x07E0, six green bits all set, so 63 * 4
  // = 252; 1F 00 is blue 31, so 31 * 8 = 248.
  return {
      {"GIMP with name, columns, comments, tabs and names",
       "a.gpl",
       Bytes("GIMP Palette\nName: Sea\nColumns: 4\n# made by hand\n\n255\t0 0 Red\n  0 128   "
             "255\tDeep sky\n"),
       {Rgb(255, 0, 0), Rgb(0, 128, 255)},
       2},
      {"GIMP with CRLF and no colour names",
       "b.txt",
       Bytes("GIMP Palette\r\n1 2 3\r\n"),
       {Rgb(1, 2, 3)},
       1},
      {"JASC with CRLF",
       "c.pal",
       Bytes("JASC-PAL\r\n0100\r\n2\r\n9 8 7\r\n6 5 4\r\n"),
       {Rgb(9, 8, 7), Rgb(6, 5, 4)},
       2},
      {"JASC with LF", "d.pal", Bytes("JASC-PAL\n0100\n1\n255 255 255\n"), {Rgb(255, 255, 255)}, 1},
      {"RIFF of three",
       "e.pal",
       Riff(3, 4 + 8 + 16, 16, 3),
       {Rgb(10, 20, 0), Rgb(10, 20, 1), Rgb(10, 20, 2)},
       3},
      {"ACT of 768 bytes", "f.act", act, {Rgb(1, 2, 3)}, 256},
      {"ACT with a count", "g.act", act772, {Rgb(1, 2, 3), Rgb(0, 0, 0)}, 2},
      {"hex with hashes, cases and blank lines",
       "h.hex",
       Bytes("#C86432\n\nff00aa\r\n"),
       {Rgb(200, 100, 50), Rgb(255, 0, 170)},
       2},
      {"Animator, 6 bits", "i.col", animator6, {Rgb(0, 4, 8), Rgb(252, 252, 252)}, 256},
      {"Animator, 8 bits with a header", "j.dat", animator8, {Rgb(0, 1, 2), Rgb(3, 4, 5)}, 256},
      {"this program's own", "k.pl", {0xE0, 0x07, 0x1F, 0x00}, {Rgb(0, 252, 0), Rgb(0, 0, 248)}, 2},
  };
}

TEST(Formats, EachReaderGivesTheColoursItsFileHolds) {
  for (const TReadCase& c : ReadCases()) {
    SCOPED_TRACE(c.Name);
    const TImportedPalette imported = Read(c.Bytes, c.File);
    EXPECT_EQ(imported.Colours, c.Colours);
    for (std::size_t i = 0; i < c.First.size(); ++i) {
      EXPECT_EQ(imported.Palette[i], c.First[i]) << "entry " << i;
    }
    if (c.Colours < 256) {
      EXPECT_EQ(imported.Palette[255], 0) << "the rest are black";
    }
    // A note appears exactly when the file does not hold 256 colours.
    EXPECT_EQ(imported.Note.empty(), c.Colours == 256);
  }
}

TEST(Formats, FewerOrMoreThan256ColoursSaySoInANote) {
  EXPECT_EQ(Read(Bytes("aabbcc\n"), "one.hex").Note,
            "one.hex holds 1 colours, fewer than 256: the remaining entries are black.");
  std::string many;
  for (int i = 0; i < 300; ++i) many += "010203\n";
  const TImportedPalette imported = Read(Bytes(many), "many.hex");
  EXPECT_EQ(imported.Note, "many.hex holds 300 colours: only the first 256 were kept.");
  // The last entry is filled, so the cut falls after 256 colours and not earlier.
  EXPECT_EQ(imported.Palette[255], Rgb(1, 2, 3));
  // The program's own format counts bytes, not colours: two bytes are one entry of the 256 that
  // 512 bytes hold.
  EXPECT_EQ(Read(std::vector<std::uint8_t>(2, 0), "two.col").Note,
            "The file held 2 bytes, fewer than 512: the remaining entries are black.")
      << "this program's own format says what File/Open says";
}

TEST(Formats, EveryWriterIsByteExact) {
  // Three entries are set and the 253 between stay black, which fixes the text sizes computed
  // below.
  TPalette palette{};
  palette[0] = Rgb(255, 0, 0);
  palette[1] = Rgb(1, 2, 3);
  palette[255] = Rgb(255, 255, 255);
  // The path stays the same for all the text formats, so the format argument alone picks the
  // writer. Its base name becomes the GIMP name sea-2 and, made a valid C identifier, sea_2.
  const auto text = [&](TFormat format) {
    const auto bytes = WritePaletteAs(format, palette, "/x/sea-2.gpl", NoImages);
    return std::string(bytes.begin(), bytes.end());
  };
  const std::string gpl = text(TFormat::Gpl);
  EXPECT_EQ(gpl.substr(0, 66),
            "GIMP Palette\nName: sea-2\nColumns: 16\n#\n255   0   0\tIndex 0\n  1   2");
  EXPECT_NE(gpl.find("\n255 255 255\tIndex 255\n"), std::string::npos);
  const std::string jasc = text(TFormat::Jasc);
  EXPECT_EQ(jasc.substr(0, 38), "JASC-PAL\r\n0100\r\n256\r\n255 0 0\r\n1 2 3\r\n0");
  // The three header lines take 10 + 6 + 5 = 21 bytes; then come the lines of entry 0, entry 1,
  // the 253 black ones and the white one, CRLF included.
  EXPECT_EQ(jasc.size(), 21u + 9 + 7 + 253 * 7 + 13);
  const std::string hex = text(TFormat::Hex);
  EXPECT_EQ(hex.substr(0, 14), "ff0000\n010203\n");
  EXPECT_EQ(hex.size(), 256u * 7);
  const std::string header = text(TFormat::Header);
  // Entry 1 is written as 0x0000: 1, 2 and 3 are too small to reach the lowest step of a 5- or
  // 6-bit field.
  EXPECT_NE(header.find("static const uint16_t sea_2[256] = {\n    0xF800, 0x0000,"),
            std::string::npos);
  EXPECT_NE(header.find(" 0xFFFF\n};\n"), std::string::npos);

  const auto act = WritePaletteAs(TFormat::Act, palette, "a.act", NoImages);
  ASSERT_EQ(act.size(), 768u);
  EXPECT_EQ(std::vector<std::uint8_t>(act.begin(), act.begin() + 6),
            (std::vector<std::uint8_t>{255, 0, 0, 1, 2, 3}));
  const auto riff = WritePaletteAs(TFormat::Riff, palette, "a.pal", NoImages);
  // 24 bytes of headers and 256 * 4 of entries. The sizes checked next follow from it: 0x0410 is
  // 1048 - 8, and 0x0404 is 4 + 1024.
  ASSERT_EQ(riff.size(), 1048u);
  EXPECT_EQ(std::vector<std::uint8_t>(riff.begin(), riff.begin() + 28),
            (std::vector<std::uint8_t>{'R',  'I',  'F',  'F',  0x10, 0x04, 0,    0,    'P', 'A',
                                       'L',  ' ',  'd',  'a',  't',  'a',  0x04, 0x04, 0,   0,
                                       0x00, 0x03, 0x00, 0x01, 255,  0,    0,    0}));
}

// A palette the 16-bit format holds survives every writable format and back, byte for byte.
TEST(Formats, OwnFilesSurviveEveryRoundTrip) {
  std::vector<std::uint8_t> own(512);
  // Multiplying by 151 alone would repeat after 256 bytes. The shifted index flips bit 5 in the
  // second half, so byte 0 is 0 and byte 256 is 32, and swapped halves would be noticed.
  for (int i = 0; i < 512; ++i) own[i] = static_cast<std::uint8_t>((i * 151) ^ (i >> 3));
  TRawBytes first{}, second{};
  ParsePalette(own, first, second);
  const TPalette palette = DecodePalette(first, second);
  // The C header is left out because it is written but never read back.
  for (const TFormat format :
       {TFormat::Gpl, TFormat::Jasc, TFormat::Riff, TFormat::Act, TFormat::Hex}) {
    const std::string name =
        std::string("round.") + FormatInfo(format).Extensions.front().substr(1);
    const auto written = WritePaletteAs(format, palette, name, NoImages);
    // The format is detected anew from the written bytes, which is what tells JASC from RIFF under
    // their common extension.
    const TImportedPalette back =
        ReadPaletteAs(DetectFormat(written, name), written, name, NoImages);
    const auto encoded = EncodePalette(back.Palette);
    // Compares the encoded 16-bit bytes with the starting ones, closing the loop at the file and
    // not at the colours.
    EXPECT_EQ(std::vector<std::uint8_t>(encoded.begin(), encoded.end()), own) << name;
    EXPECT_TRUE(back.Note.empty()) << name;
  }
}

TEST(Formats, MalformedInputIsRefusedNamingTheFileTheLineAndWhatWasExpected) {
  const std::pair<std::pair<std::string, std::vector<std::uint8_t>>, std::string> cases[] = {
      {{"v.gpl", Bytes("GIMP Palette\n1 2 3\n4 256 6\n")},
       "v.gpl, line 3: '256'; expected three whole numbers R G B from 0 to 255"},
      {{"s.gpl", Bytes("GIMP Palette\n1 2\n")},
       "s.gpl, line 2: a short line; expected three whole numbers R G B from 0 to 255"},
      {{"h.gpl", Bytes("GIMP palette\n1 2 3\n")},
       "h.gpl: no GIMP header; expected the first line 'GIMP Palette'"},
      {{"n.gpl", Bytes("GIMP Palette\n-1 2 3\n")},
       "n.gpl, line 2: '-1'; expected three whole numbers R G B from 0 to 255"},
      {{"c.pal", Bytes("JASC-PAL\n0100\n3\n1 2 3\n4 5 6\n")},
       "c.pal: 2 colours where the count says 3; expected as many colour lines as the count"},
      {{"x.pal", Bytes("JASC-PAL\n0100\n1\n1 2 3 4\n")},
       "x.pal, line 4: more than three values; expected three whole numbers R G B from 0 to "
       "255"},
      {{"t.pal", Riff(3, 4 + 8 + 16, 16, 2)},
       "t.pal: a RIFF size that is not the file's; expected a RIFF palette: RIFF, size, PAL , a "
       "data chunk of version 0x0300"},
      {{"w.pal", Riff(4, 4 + 8 + 16, 16, 3)},
       "w.pal: a colour count that does not fit its chunk; expected a RIFF palette: RIFF, size, "
       "PAL , a data chunk of version 0x0300"},
      {{"g.pal", Bytes("garbage")},
       "g.pal: neither JASC nor RIFF; expected a JASC-PAL text or a RIFF palette"},
      {{"a.act", std::vector<std::uint8_t>(700, 1)},
       "a.act: 700 bytes; expected 768 bytes of R G B, or 772 with a colour count"},
      {{"e.hex", Bytes("")}, "e.hex: no colour; expected one RRGGBB colour a line"},
      {{"z.hex", Bytes("12345\n")}, "z.hex, line 1: '12345'; expected one RRGGBB colour a line"},
      {{"b.col", std::vector<std::uint8_t>(768, 64)},
       "b.col: a value of 64 at byte 0; expected 6-bit values from 0 to 63"},
      {{"o.col", {1, 2, 3}}, "Read beyond end of file"},
      {{"p.png", Bytes("not an image")}, "p.png: not an image; expected a PNG, GIF or BMP image"},
      {{"q.h", Bytes("static")},
       "q.h: a C header; expected a palette: C headers are written, not read"},
      {{"r.txt", Bytes("1 2 3")},
       "r.txt: an unknown kind of file; expected a palette (.col, .pl, .gpl, .pal, .act, .hex) "
       "or an image (.png, .gif, .bmp)"},
      {{"nul.gpl", Bytes(std::string("GIMP Palette\n1 2 3\0", 19))},
       "nul.gpl, line 2: a NUL byte; expected text"},
  };
  for (const auto& [file, message] : cases) {
    EXPECT_EQ(ReadError(file.second, file.first), message) << file.first;
  }
}

TEST(Formats, AHugeFileIsRefusedBeforeItIsRead) {
  TTempFolder folder;
  // One byte over the limit, the smallest file that must be refused.
  const std::string path =
      folder.Write("huge.hex", std::vector<std::uint8_t>(1024 * 1024 + 1, 'a'));
  try {
    ReadWholeFile(path, 1024 * 1024, "a palette");
    ADD_FAILURE() << "read";
  } catch (const EFormatError& error) {
    EXPECT_EQ(std::string(error.what()),
              "huge.hex: too large for a palette; expected at most 1 MiB");
  }
  // A folder is no regular file and fails with another exception type than a file too large.
  EXPECT_THROW(ReadWholeFile(folder.Path.string(), 100, "a palette"), EInOutError);
}

TEST(Formats, NamesAndExtensionsChooseTheFormat) {
  EXPECT_EQ(FormatNamed("pl"), TFormat::Own);
  EXPECT_EQ(FormatNamed("riff"), TFormat::Riff);
  EXPECT_EQ(FormatNamed("bmp"), std::nullopt);
  // The extension is matched without regard to case.
  EXPECT_EQ(FormatForWriting("a/b.GPL"), TFormat::Gpl);
  EXPECT_EQ(FormatForWriting("b.h"), TFormat::Header);
  EXPECT_EQ(FormatForWriting("b.pal"), std::nullopt) << "JASC or RIFF: the user says";
  EXPECT_EQ(FormatForWriting("b"), std::nullopt);
  // Content first: a GIMP palette named .pal is GIMP's; a .col of 768 bytes is Animator's.
  EXPECT_EQ(DetectFormat(Bytes("GIMP Palette\n"), "x.pal"), TFormat::Gpl);
  EXPECT_EQ(DetectFormat(std::vector<std::uint8_t>(768), "x.col"), TFormat::Animator);
  EXPECT_EQ(DetectFormat(std::vector<std::uint8_t>(512), "x.col"), TFormat::Own);
}

// An image is told by its whole header, never by two bytes a palette may start with.
TEST(Formats, AnImageNeedsItsWholeHeader) {
  std::vector<std::uint8_t> ownStartingBm(512);  // entry 0 is (72, 168, 16): bytes 42 4D
  ownStartingBm[0] = 'B';
  ownStartingBm[1] = 'M';
  std::vector<std::uint8_t> bmp(58);  // a 1 x 1 BMP header of 58 bytes, as Windows writes it
  // Writes a 32-bit number low byte first, as BMP headers store them.
  const auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) bmp[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  // The file size, equal to the length of the vector; after it come the size of the info header at
  // 14, the width at 18 and the height at 22.
  put32(2, 58);
  put32(14, 40);
  put32(18, 1);
  put32(22, 1);
  struct TCase {
    const char* Name;
    std::vector<std::uint8_t> Bytes;
    const char* Path;
    TFormat Expected;
  } cases[] = {
      {"own palette whose first word reads BM", ownStartingBm, "g.col", TFormat::Own},
      {"the same named .pl", ownStartingBm, "g.pl", TFormat::Own},
      {"a whole BMP header", bmp, "x.col", TFormat::Image},
      {"PNG signature", Bytes("\x89PNG\r\n\x1a\n...."), "x.col", TFormat::Image},
      {"GIF", Bytes("GIF89a......"), "x.bin", TFormat::Image},
  };
  // The picture cases carry palette or unknown extensions, so their content must win over the
  // name.
  for (const TCase& c : cases) {
    EXPECT_EQ(DetectFormat(c.Bytes, c.Path), c.Expected) << c.Name;
  }
  // Here the name promises an image, so a header cut short is an error, whereas the same two
  // letters in a .col of 512 bytes are palette data.
  EXPECT_THROW(DetectFormat(Bytes("BM"), "x.bmp"), EFormatError) << "two bytes are no image";
}

}  // namespace
