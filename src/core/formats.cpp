/*
 * Reads and writes palettes in the program's own format and in those of other programs, and builds
 * the file dialogs' filters. DetectFormat picks a format from the content first and the extension
 * second; ReadPaletteAs then hands the bytes to that format's reader and fits the colours found to
 * 256 entries, with a note when the count differs. WritePaletteAs goes the other way. The table in
 * Formats drives the lookups, the dialog choices and their order. Bad input ends in an
 * EFormatError that names the file and says what was expected.
 */
#include "core/formats.h"

#include "core/entry_encoding.h"

#include <fcntl.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "core/io_error.h"
#include "core/palette_file.h"
#include "core/palette_ops.h"
#include "core/path_names.h"
#include "core/regular_file.h"

namespace {

const std::string Rgb255 = "three whole numbers R G B from 0 to 255";

// Throws, so a caller's code after it can rely on the condition it tested. The message reads
// "name: what; expected expected".
[[noreturn]] void Refuse(const std::string& name, const std::string& what,
                         const std::string& expected) {
  throw EFormatError(name + ": " + what + "; expected " + expected);
}

[[noreturn]] void RefuseLine(const std::string& name, std::size_t line, const std::string& what,
                             const std::string& expected) {
  Refuse(name + ", line " + std::to_string(line), what, expected);
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The dot is kept and the case dropped: "Sea.PAL" gives ".pal". A name whose only dot comes first,
// such as ".col", has no extension.
std::string ExtensionOf(const std::string& path) {
  const std::string name = ExtractName(path);
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? std::string() : Lower(name.substr(dot));
}

// Input shorter than the prefix is simply no match. The cast matters for bytes from 0x80 up, such
// as the first of a PNG, which are negative where char is signed.
bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view prefix) {
  return bytes.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// These three readers check no bounds: the caller must have tested the size first. The top byte is
// made unsigned before its shift, as 0x80 << 24 does not fit an int.
std::uint32_t Le32(std::span<const std::uint8_t> b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t Le16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::uint16_t Be16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}

// The casts keep the low 8 bits only, so values must be within 0 to 255 already, as the readers
// see to.
TColor Rgb(int r, int g, int b) {
  return JoinColor(
      {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)});
}

// A text read a line at a time, without line ends (LF or CRLF), holding one line only: a
// file of millions of empty lines costs no more memory than one. Text formats are small: a
// line past 1,000 bytes, or a NUL, is no palette text.
class TLineReader {
 public:
  // Keeps a view of the bytes and a reference to the name; both must outlive the reader.
  TLineReader(std::span<const std::uint8_t> bytes, const std::string& name)
      : Bytes(bytes), Name(name) {}

  // The next line; false at the end of the text.
  bool Next(std::string& line) {
    // A line end that closes the text starts no further line, so "a\n" is one line. Count stays at
    // the last line read.
    if (At >= Bytes.size()) return false;
    ++Count;
    line.clear();
    for (; At < Bytes.size() && Bytes[At] != '\n'; ++At) {
      if (Bytes[At] == 0) RefuseLine(Name, Count, "a NUL byte", "text");
      line += static_cast<char>(Bytes[At]);
      // Tested as the line grows, so a huge file without line ends is refused after 1,001 bytes
      // instead of being copied whole.
      if (line.size() > 1000) RefuseLine(Name, Count, "a line too long", "text");
    }
    // On a last line without a line end this leaves At one past the size, which is why the test
    // above is >= and not ==.
    ++At;  // past the line end
    // One carriage return at the end is dropped here, after it has counted towards the line's
    // length.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  }
  // The number of the line read last, counting from 1.
  std::size_t Number() const { return Count; }

 private:
  std::span<const std::uint8_t> Bytes;
  const std::string& Name;
  std::size_t At = 0;
  std::size_t Count = 0;
};

// Runs of spaces and tabs part the words, so a blank line gives an empty list, which the readers
// use as their test for one.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while ((at = line.find_first_not_of(" \t", at)) != std::string::npos) {
    // At the last word the search finds nothing and returns the largest size there is; min turns
    // that into the line's end.
    const std::size_t end = std::min(line.find_first_of(" \t", at), line.size());
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// A channel written in decimal: 0 to 255 and nothing else.
std::optional<int> Channel(const std::string& word) {
  int value = -1;
  // from_chars skips no spaces and takes no plus sign, but it does take a minus, hence the test
  // below zero. The end must be the word's end, so "12a" is refused, as is "256".
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size() || value < 0 || value > 255) {
    return std::nullopt;
  }
  return value;
}

// "R G B" at the start of a line's words; more words are allowed only when a name may
// follow.
TColor RgbLine(const std::vector<std::string>& words, bool nameMayFollow, const std::string& name,
               std::size_t number) {
  if (words.size() < 3 || (!nameMayFollow && words.size() > 3)) {
    RefuseLine(name, number, words.size() < 3 ? "a short line" : "more than three values", Rgb255);
  }
  int values[3];
  for (int i = 0; i < 3; ++i) {
    const std::optional<int> value = Channel(words[i]);
    // At most 20 characters are quoted, so a long word does not swamp the message.
    if (!value) RefuseLine(name, number, "'" + words[i].substr(0, 20) + "'", Rgb255);
    values[i] = *value;
  }
  return Rgb(values[0], values[1], values[2]);
}

// Takes the header line, then one colour a line, whatever follows the three values being its name.
// It may return no colour at all, which ReadPaletteAs refuses.
std::vector<TColor> ReadGpl(std::span<const std::uint8_t> bytes, const std::string& name) {
  TLineReader lines(bytes, name);
  std::string line;
  const bool any = lines.Next(line);
  // A UTF-8 byte order mark may stand before the header. DetectFormat allows for it too, but
  // matches only the start of the line, where here the whole line must agree.
  if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
  if (!any || line != "GIMP Palette") {
    RefuseLine(name, 1, "no GIMP header", "the first line 'GIMP Palette'");
  }
  std::vector<TColor> colours;
  while (lines.Next(line)) {
    const std::vector<std::string> words = Words(line);
    // The empty test comes first because words[0][0] needs a word.
    if (words.empty() || words[0][0] == '#') continue;
    // These header lines are skipped only until the first colour; later they would be read as a
    // colour and refused.
    if (colours.empty() && (words[0] == "Name:" || words[0] == "Columns:")) continue;
    colours.push_back(RgbLine(words, true, name, lines.Number()));
  }
  return colours;
}

// Expects the header, the version, the count and then exactly that many colour lines; blank lines
// may follow, but nothing else.
std::vector<TColor> ReadJasc(std::span<const std::uint8_t> bytes, const std::string& name) {
  TLineReader lines(bytes, name);
  std::string line;
  if (!lines.Next(line) || line != "JASC-PAL") {
    RefuseLine(name, 1, "no JASC header", "the first line 'JASC-PAL'");
  }
  if (!lines.Next(line) || line != "0100") RefuseLine(name, 2, "no version", "'0100'");
  const std::optional<int> count =
      lines.Next(line) ? std::optional(std::atoi(line.c_str())) : std::nullopt;
  // Writing the number back and comparing it with the line refuses what atoi lets through: "16x",
  // "016" and " 16" all read as 16 but do not match "16".
  if (!count || line != std::to_string(*count) || *count < 1 || *count > 65535) {
    RefuseLine(name, 3, "no colour count", "the number of colours");
  }
  // Colour lines beyond the count are counted for the message, never kept.
  std::vector<TColor> colours;
  std::size_t found = 0;
  while (lines.Next(line)) {
    const std::vector<std::string> words = Words(line);
    // The first blank line ends the colours; the loop after this one makes sure that only blank
    // lines remain.
    if (words.empty()) break;
    const TColor colour = RgbLine(words, false, name, lines.Number());
    // found counts each colour line, while at most count colours, so at most 65,535, are kept.
    if (++found <= static_cast<std::size_t>(*count)) colours.push_back(colour);
  }
  while (lines.Next(line)) {
    if (!Words(line).empty()) {
      RefuseLine(name, lines.Number(), "a colour after a blank line", Rgb255);
    }
  }
  // Too few and too many are both refused, so a truncated file does not pass for a short palette.
  if (found != static_cast<std::size_t>(*count)) {
    Refuse(name, std::to_string(found) + " colours where the count says " + std::to_string(*count),
           "as many colour lines as the count");
  }
  return colours;
}

std::vector<TColor> ReadRiff(std::span<const std::uint8_t> b, const std::string& name) {
  const std::string expected = "a RIFF palette: RIFF, size, PAL , a data chunk of version 0x0300";
  // The 24 bytes cover the fixed fields: "PAL " at 8, "data" at 12, the chunk's size at 16, the
  // version at 20 and the count at 22. The reads below rely on this test.
  if (b.size() < 24 || !StartsWith(b, "RIFF") || !StartsWith(b.subspan(8), "PAL ")) {
    Refuse(name, "no RIFF palette header", expected);
  }
  // The size leaves out its own four bytes and the four of "RIFF": a file of 256 colours has 24 +
  // 1,024 = 1,048 bytes and says 1,040.
  if (Le32(b, 4) != b.size() - 8) Refuse(name, "a RIFF size that is not the file's", expected);
  if (!StartsWith(b.subspan(12), "data")) Refuse(name, "no data chunk", expected);
  const std::uint32_t chunk = Le32(b, 16);
  const std::uint16_t count = Le16(b, 22);
  if (Le16(b, 20) != 0x0300) Refuse(name, "version is not 0x0300", expected);
  // The chunk holds the version and count in four bytes, then four bytes a colour: 256 colours
  // make 1,028.
  if (count == 0 || chunk != 4 + 4u * count) {
    Refuse(name, "a colour count that does not fit its chunk", expected);
  }
  // The chunk's content starts at byte 20. With the count tied to the chunk above, this keeps the
  // loop's reads inside the file.
  if (20 + static_cast<std::size_t>(chunk) > b.size())
    Refuse(name, "a truncated data chunk", expected);
  std::vector<TColor> colours;
  for (std::size_t i = 0; i < count; ++i) {
    // The fourth byte of each entry is passed over.
    const std::size_t at = 24 + 4 * i;
    colours.push_back(Rgb(b[at], b[at + 1], b[at + 2]));
  }
  return colours;
}

// The length alone tells the two forms apart; the longer one ends in two 16-bit numbers, high byte
// first.
std::vector<TColor> ReadAct(std::span<const std::uint8_t> b, const std::string& name) {
  const std::string expected = "768 bytes of R G B, or 772 with a colour count";
  if (b.size() != 768 && b.size() != 772) {
    Refuse(name, std::to_string(b.size()) + " bytes", expected);
  }
  std::size_t count = 256;
  if (b.size() == 772) {
    // A count of 16 means that only the first 48 bytes are read, though the table still takes 768.
    count = Be16(b, 768);
    const std::uint16_t transparent = Be16(b, 770);
    if (count == 0 || count > 256)
      Refuse(name, "a colour count of " + std::to_string(count), "1 to 256");
    // FFFF stands for no transparent colour. The index is checked but not kept, as the palette
    // returned has no place for it.
    if (transparent != 0xFFFF && transparent >= count) {
      Refuse(name, "a transparent index past the colours", "an index below the count, or FFFF");
    }
  }
  std::vector<TColor> colours;
  for (std::size_t i = 0; i < count; ++i)
    colours.push_back(Rgb(b[3 * i], b[3 * i + 1], b[3 * i + 2]));
  return colours;
}

// Takes one colour a line and skips blank lines. A second word on a line is refused, and so is a
// text without a colour.
std::vector<TColor> ReadHex(std::span<const std::uint8_t> bytes, const std::string& name) {
  TLineReader lines(bytes, name);
  std::string line;
  std::vector<TColor> colours;
  while (lines.Next(line)) {
    const std::vector<std::string> words = Words(line);
    if (words.empty()) continue;
    const std::optional<TColor> colour = ColourFromHex(words[0], false);
    if (!colour || words.size() > 1) {
      RefuseLine(name, lines.Number(), "'" + line.substr(0, 20) + "'", "one RRGGBB colour a line");
    }
    colours.push_back(*colour);
  }
  if (colours.empty()) Refuse(name, "no colour", "one RRGGBB colour a line");
  return colours;
}

constexpr std::size_t AnimatorHeader = 8;
constexpr std::uint16_t AnimatorMagic = 0xB123;

// Looks at the length, 8 + 768 = 776, and the magic at byte 4, but not at the size field.
// ReadAnimator checks that one, so a wrong size is reported as an error and not taken for another
// format.
bool IsAnimatorWithHeader(std::span<const std::uint8_t> b) {
  return b.size() == AnimatorHeader + 768 && Le16(b, 4) == AnimatorMagic;
}

// Two layouts: with the header the channels are full bytes, without it they are 6-bit values that
// must be widened.
std::vector<TColor> ReadAnimator(std::span<const std::uint8_t> b, const std::string& name) {
  std::vector<TColor> colours;
  if (IsAnimatorWithHeader(b)) {
    if (Le32(b, 0) != b.size()) Refuse(name, "a size that is not the file's", "776 bytes");
    for (std::size_t i = 0; i < 256; ++i) {
      const std::size_t at = AnimatorHeader + 3 * i;
      colours.push_back(Rgb(b[at], b[at + 1], b[at + 2]));
    }
    return colours;
  }
  if (b.size() != 768) {
    Refuse(name, std::to_string(b.size()) + " bytes",
           "768 bytes of 6-bit R G B, or 776 with a header of magic B123");
  }
  for (std::size_t i = 0; i < 256; ++i) {
    int rgb[3];
    for (int c = 0; c < 3; ++c) {
      const std::uint8_t value = b[3 * i + c];
      // Shifted up by two, 63 becomes 252 and still fits a byte; 64 would become 256. The message
      // counts bytes from 0.
      if (value > 63) {
        Refuse(name,
               "a value of " + std::to_string(value) + " at byte " + std::to_string(3 * i + c),
               "6-bit values from 0 to 63");
      }
      rgb[c] = value << 2;  // widened by shifting, as the file's own green field is
    }
    colours.push_back(Rgb(rgb[0], rgb[1], rgb[2]));
  }
  return colours;
}

// Right-aligned in three places each, so the columns line up: at most 11 characters and the
// closing NUL in 16.
std::string Channels(TColor colour) {
  const TRgbBytes rgb = SplitColor(colour);
  char text[16];
  std::snprintf(text, sizeof text, "%3d %3d %3d", rgb.Red, rgb.Green, rgb.Blue);
  return text;
}

void Append(std::vector<std::uint8_t>& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
}

// Written byte by byte, so the result does not depend on the machine's own byte order.
void AppendLe32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Drops folder and extension; a name whose only dot comes first is kept whole.
std::string Stem(const std::string& name) {
  const std::string file = ExtractName(name);
  const std::size_t dot = file.rfind('.');
  return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

// A C identifier made of a file's name: "sea-2.h" gives "sea_2".
std::string Identifier(const std::string& name) {
  std::string id = Stem(name);
  for (char& c : id) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  // An identifier may not be empty or start with a digit: "16col.h" gives "palette_16col".
  if (id.empty() || std::isdigit(static_cast<unsigned char>(id[0]))) id = "palette_" + id;
  return id;
}

// Writes the text formats, each with all 256 entries. WritePaletteAs handles the binary ones
// itself, so what reaches the default branch is the C header.
std::vector<std::uint8_t> WriteText(TFormat format, const TPalette& palette,
                                    const std::string& name, const TEntryEncoding& encoding) {
  std::vector<std::uint8_t> out;
  switch (format) {
    case TFormat::Gpl:
      Append(out, "GIMP Palette\nName: " + Stem(name) + "\nColumns: 16\n#\n");
      for (int i = 0; i < PaletteSize; ++i) {
        // The text after the tab is the colour's name, which ReadGpl allows after the three
        // values.
        Append(out, Channels(palette[i]) + "\tIndex " + std::to_string(i) + "\n");
      }
      break;
    case TFormat::Jasc:
      // The count is fixed because a palette is written whole; ReadJasc needs it to equal the
      // number of colour lines.
      Append(out, "JASC-PAL\r\n0100\r\n256\r\n");
      for (const TColor colour : palette) {
        const TRgbBytes rgb = SplitColor(colour);
        Append(out, std::to_string(rgb.Red) + " " + std::to_string(rgb.Green) + " " +
                        std::to_string(rgb.Blue) + "\r\n");
      }
      break;
    case TFormat::Hex:
      for (const TColor colour : palette) {
        const TRgbBytes rgb = SplitColor(colour);
        // Six digits and the closing NUL take seven of the eight bytes.
        char line[8];
        std::snprintf(line, sizeof line, "%02x%02x%02x", rgb.Red, rgb.Green, rgb.Blue);
        Append(out, std::string(line) + "\n");
      }
      break;
    default: {
      const std::string id = Identifier(name);
      // The own encoding uses plain uint16_t; any other gets a type of its own below.
      if (encoding == OwnEncoding) {
        Append(out, "// " + id +
                        ": a palette of 256 colours as RGB565 values (5 bits red, 6 green, 5 "
                        "blue),\n// entry 0 first; 0xF800 is pure red.\n#include <stdint.h>\n\n"
                        "static const uint16_t " +
                        id + "[256] = {\n");
      } else {
        // The element type names the encoding, so code that stores the words for a display
        // says which it expects.
        char red[8];
        // Worked out for the encoding, so the header's comment fits its words: pure red is 0x000E
        // in the Mega Drive's, 7 shifted up by 1.
        std::snprintf(red, sizeof red, "0x%04X",
                      static_cast<unsigned>(EntryValue(JoinColor({255, 0, 0}), encoding)));
        const std::string type = EncodingName(encoding) + "_t";
        Append(out, "// " + id + ": a palette of 256 colours as 16-bit " + EncodingTitle(encoding) +
                        ",\n// entry 0 first; " + red +
                        " is pure red.\n#include <stdint.h>\n\ntypedef uint16_t " + type +
                        ";\nstatic const " + type + " " + id + "[256] = {\n");
      }
      for (int i = 0; i < PaletteSize; ++i) {
        char word[8];
        // The number a display reads, not its bytes in file order: rgb565le and rgb565be give the
        // same words here and differ in the text above them.
        std::snprintf(word, sizeof word, "0x%04X",
                      static_cast<unsigned>(EntryValue(palette[i], encoding)));
        // Eight words a row, each row indented. The last word takes a line end in place of the
        // comma, so the row break below leaves it out.
        Append(out, std::string(i % 8 == 0 ? "    " : " ") + word + (i == 255 ? "\n" : ","));
        if (i % 8 == 7 && i != 255) Append(out, "\n");
      }
      Append(out, "};\n");
      break;
    }
  }
  return out;
}

}  // namespace

const std::vector<TFormatInfo>& Formats() {
  // The order counts: FormatForWriting takes the first writable row that knows an extension, so
  // ".col" means the program's own format and not raw entries, and FormatInfo falls back on the
  // first row. The dialogs list the formats in this order too.
  static const std::vector<TFormatInfo> formats = {
      {TFormat::Own, "col", "palette file", {".col", ".pl"}, true, true},
      {TFormat::Gpl, "gpl", "GIMP palette", {".gpl"}, true, true},
      {TFormat::Jasc, "jasc", "JASC palette", {".pal"}, true, true},
      {TFormat::Riff, "riff", "RIFF palette", {".pal"}, true, true},
      {TFormat::Act, "act", "Adobe colour table", {".act"}, true, true},
      {TFormat::Hex, "hex", "hex colour list", {".hex"}, true, true},
      {TFormat::Image, "png", "indexed image", {".png", ".gif", ".bmp"}, true, true},
      {TFormat::Header, "h", "C header", {".h"}, false, true},
      {TFormat::Animator, "animator", "Animator palette", {".col"}, true, false},
      {TFormat::Raw, "raw", "Raw 16-bit entries", {".bin", ".pal", ".col", ".pl"}, true, true},
  };
  return formats;
}

const TFormatInfo& FormatInfo(TFormat format) {
  for (const TFormatInfo& info : Formats()) {
    if (info.Format == format) return info;
  }
  // A format without a row gets the first one, the program's own, so the reference returned is
  // valid in any case.
  return Formats().front();
}

// "pl" is a second name for the own format. "raw" is not accepted, since raw entries mean nothing
// until an encoding is named.
std::optional<TFormat> FormatNamed(const std::string& name) {
  if (name == "pl") return TFormat::Own;
  for (const TFormatInfo& info : Formats()) {
    if (name == info.Name && info.Format != TFormat::Raw) return info.Format;
  }
  return std::nullopt;
}

// Returns nothing where the extension leaves the choice open or no writable format knows it, a
// path without an extension included.
std::optional<TFormat> FormatForWriting(const std::string& path) {
  const std::string extension = ExtensionOf(path);
  if (extension == ".pal") return std::nullopt;  // JASC or RIFF: the user says which
  if (extension == ".gif" || extension == ".bmp") return std::nullopt;  // images are written as PNG
  for (const TFormatInfo& info : Formats()) {
    if (!info.Writable) continue;
    for (const std::string& known : info.Extensions) {
      if (known == extension) return info.Format;
    }
  }
  return std::nullopt;
}

namespace {

// "BM" alone is two bytes that any palette may start with (RGB565 72 168 16, low byte first):
// a BMP is taken for one only when its whole header agrees. The size field is the file's
// length, the info header has a size Windows defines, and the picture has sane dimensions.
bool IsWholeBmpHeader(std::span<const std::uint8_t> b) {
  // The 26 bytes cover width and height in both header forms, so the reads below stay inside the
  // file.
  if (!StartsWith(b, "BM") || b.size() < 26) return false;
  if (Le32(b, 2) != b.size()) return false;
  const std::uint32_t infoSize = Le32(b, 14);
  // The 12-byte header keeps width and height in 16 bits each, the longer ones in 32 bits with a
  // sign.
  if (infoSize == 12) return (b[18] | b[19] << 8) != 0 && (b[20] | b[21] << 8) != 0;
  if (infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108 && infoSize != 124) {
    return false;
  }
  const auto width = static_cast<std::int32_t>(Le32(b, 18));
  const auto height = static_cast<std::int32_t>(Le32(b, 22));
  // A negative height is allowed, as it marks rows stored top down. The lowest 32-bit value is
  // not, as its absolute value does not fit 32 bits.
  return width > 0 && height != 0 && height != INT32_MIN;
}

}  // namespace

// Signatures are tried before the extension, so a PNG named sea.col is still read as an image.
// Only content without a known signature is judged by its extension, and one whose format should
// have had a signature is refused with a message of its own.
TFormat DetectFormat(std::span<const std::uint8_t> bytes, const std::string& path) {
  const std::string name = ExtractName(path);
  if (StartsWith(bytes, "\x89PNG\r\n\x1a\n") || StartsWith(bytes, "GIF87a") ||
      StartsWith(bytes, "GIF89a") || IsWholeBmpHeader(bytes)) {
    return TFormat::Image;
  }
  if (StartsWith(bytes, "GIMP Palette") || StartsWith(bytes, "\xEF\xBB\xBFGIMP Palette")) {
    return TFormat::Gpl;
  }
  if (StartsWith(bytes, "JASC-PAL")) return TFormat::Jasc;
  // The length is tested first because taking a part from byte 8 needs at least 8 bytes.
  if (StartsWith(bytes, "RIFF") && bytes.size() >= 12 && StartsWith(bytes.subspan(8), "PAL ")) {
    return TFormat::Riff;
  }
  if (IsAnimatorWithHeader(bytes)) return TFormat::Animator;

  const std::string extension = ExtensionOf(path);
  // Without a header only the length can tell: 768 bytes are three a colour for 256 colours, and
  // any other length is left to the own format.
  if (extension == ".col") return bytes.size() == 768 ? TFormat::Animator : TFormat::Own;
  if (extension == ".pl") return TFormat::Own;
  if (extension == ".act") return TFormat::Act;
  if (extension == ".hex") return TFormat::Hex;
  if (extension == ".gpl") Refuse(name, "no GIMP header", "the first line 'GIMP Palette'");
  if (extension == ".pal")
    Refuse(name, "neither JASC nor RIFF", "a JASC-PAL text or a RIFF palette");
  if (extension == ".png" || extension == ".gif" || extension == ".bmp") {
    Refuse(name, "not an image", "a PNG, GIF or BMP image");
  }
  if (extension == ".h") Refuse(name, "a C header", "a palette: C headers are written, not read");
  // Guessing an encoding would show wrong colours without a word, so the user has to name it.
  if (extension == ".bin") {
    Refuse(name, "raw 16-bit entries in an encoding the content cannot tell",
           "their encoding, named with --from or by the dialog's filter");
  }
  Refuse(name, "an unknown kind of file",
         "a palette (.col, .pl, .gpl, .pal, .act, .hex) or an image (.png, .gif, .bmp)");
}

namespace {

// The colours of bytes in a format other than the program's own.
std::vector<TColor> ReadColours(TFormat format, std::span<const std::uint8_t> bytes,
                                const std::string& name, const TImageCodec& images) {
  switch (format) {
    case TFormat::Gpl:
      return ReadGpl(bytes, name);
    case TFormat::Jasc:
      return ReadJasc(bytes, name);
    case TFormat::Riff:
      return ReadRiff(bytes, name);
    case TFormat::Act:
      return ReadAct(bytes, name);
    case TFormat::Hex:
      return ReadHex(bytes, name);
    case TFormat::Animator:
      return ReadAnimator(bytes, name);
    case TFormat::Image:
      // The image reader is a function handed in from outside and may be unset.
      if (!images.ReadColours) Refuse(name, "an image", "a palette: images cannot be read here");
      return images.ReadColours(bytes, name);
    // Own and raw entries never get here, as ReadPaletteAs treats them first; what is left is the
    // C header.
    default:
      Refuse(name, "a C header", "a palette: C headers are written, not read");
  }
}

}  // namespace

// Own and raw entries take a short way through ParsePalette and return early. The other formats
// yield a list of any length, which is then cut to 256 or left short, with a note.
TImportedPalette ReadPaletteAs(TFormat format, std::span<const std::uint8_t> bytes,
                               const std::string& name, const TImageCodec& images,
                               const TEntryEncoding& encoding) {
  TImportedPalette imported;
  if (format == TFormat::Own || format == TFormat::Raw) {
    // Exactly as File/Open reads it, notes included; raw entries in their encoding.
    TRawBytes first{}, second{};
    const TReadOutcome outcome = ParsePalette(bytes, first, second);
    // The encoding passed in counts for raw entries only; the own format ignores it.
    const TEntryEncoding& entries = format == TFormat::Raw ? encoding : OwnEncoding;
    for (int i = 0; i < PaletteSize; ++i) {
      imported.Palette[i] = BytesColor(first[i], second[i], entries);
    }
    imported.Colours = outcome.PairsStored;
    imported.Note = LengthNote(outcome);
    return imported;
  }
  std::vector<TColor> colours;
  try {
    // Only running out of memory is caught and turned into a format error; the readers' own errors
    // pass through with their messages.
    colours = ReadColours(format, bytes, name, images);
  } catch (const std::bad_alloc&) {
    throw EFormatError(name + ": too large to read in the memory there is");
  }
  if (colours.empty()) Refuse(name, "no colour", "at least one colour");
  // The number found in the file, which may be above 256, not the number kept.
  imported.Colours = static_cast<int>(colours.size());
  for (std::size_t i = 0; i < colours.size() && i < PaletteSize; ++i)
    imported.Palette[i] = colours[i];
  const std::string held = name + " holds " + std::to_string(colours.size()) + " colours";
  // Exactly 256 colours leave the note empty; 16 give "... holds 16 colours, fewer than 256 ...".
  if (colours.size() < PaletteSize) {
    imported.Note = held + ", fewer than 256: the remaining entries are black.";
  } else if (colours.size() > PaletteSize) {
    imported.Note = held + ": only the first 256 were kept.";
  }
  return imported;
}

std::vector<std::uint8_t> WritePaletteAs(TFormat format, const TPalette& palette,
                                         const std::string& name, const TImageCodec& images,
                                         const TEntryEncoding& encoding) {
  switch (format) {
    case TFormat::Own:
    case TFormat::Raw: {
      // As in reading, the own format ignores the encoding passed in.
      const auto bytes = EncodePalette(palette, format == TFormat::Raw ? encoding : OwnEncoding);
      return {bytes.begin(), bytes.end()};
    }
    case TFormat::Riff: {
      std::vector<std::uint8_t> out;
      Append(out, "RIFF");
      // "PAL " takes 4 bytes, the data chunk's name and size 8, version and count 4 and the
      // colours 1,024: 1,040, the file's length less 8, as ReadRiff checks.
      AppendLe32(out, 4 + 8 + 4 + 4 * PaletteSize);
      Append(out, "PAL data");
      // Version and count, then the colours: 1,028, which ReadRiff compares with 4 + 4 * count.
      AppendLe32(out, 4 + 4 * PaletteSize);
      out.insert(out.end(), {0x00, 0x03, 0x00, 0x01});  // version 0x0300, 256 colours
      for (const TColor colour : palette) {
        const TRgbBytes rgb = SplitColor(colour);
        out.insert(out.end(), {rgb.Red, rgb.Green, rgb.Blue, 0});
      }
      return out;
    }
    // The short form of 768 bytes, without a count, which ReadAct takes as 256 colours.
    case TFormat::Act: {
      std::vector<std::uint8_t> out;
      for (const TColor colour : palette) {
        const TRgbBytes rgb = SplitColor(colour);
        out.insert(out.end(), {rgb.Red, rgb.Green, rgb.Blue});
      }
      return out;
    }
    case TFormat::Image:
      if (!images.WritePng) throw EFormatError(name + ": images cannot be written here");
      return images.WritePng(palette);
    case TFormat::Animator:
      throw EFormatError(name + ": Animator palettes are read, not written");
    default:
      // The text formats remain; the encoding matters to the C header alone.
      return WriteText(format, palette, name, encoding);
  }
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path, std::size_t limit) {
  TRegularFile file(path, O_RDONLY);
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[65536];
  // Reads until a block comes back empty, so the limit holds for what is really read and not for a
  // size asked beforehand.
  while (const std::size_t got = file.ReadUpTo(buffer)) {
    bytes.insert(bytes.end(), buffer, buffer + got);
    // Tested after each block: a file of exactly the limit passes, and a longer one is given up at
    // most 64 KiB past it.
    if (bytes.size() > limit) {
      throw EFormatError(ExtractName(path) + ": too large for a palette; expected at most " +
                         std::to_string(limit / (1024 * 1024)) + " MiB");
    }
  }
  return bytes;
}

namespace {

// The list behind both dialogs: one choice for each format, then one for each raw encoding. Filter
// and ImportFilterEncoding rely on the same order.
std::vector<TFormatChoice> Choices(bool reading) {
  std::vector<TFormatChoice> choices;
  for (const TFormatInfo& info : Formats()) {
    // Raw has its choices added below, one an encoding. Animator files get none, as DetectFormat
    // knows them by content or length.
    if (info.Format == TFormat::Raw || info.Format == TFormat::Animator) continue;
    if (reading ? !info.Readable : !info.Writable) continue;
    // Exports offer the first extension only, so an image is saved as .png and the own format as
    // .col.
    choices.push_back({info.Format, OwnEncoding, info.Description,
                       reading ? info.Extensions : std::vector{info.Extensions.front()}});
  }
  for (const TEntryEncoding& encoding : Encodings()) {
    choices.push_back({TFormat::Raw, encoding, "Raw 16-bit " + EncodingTitle(encoding),
                       FormatInfo(TFormat::Raw).Extensions});
  }
  return choices;
}

// Gives "*.col;*.pl" for the own format.
std::string Patterns(const std::vector<std::string>& extensions) {
  std::string patterns;
  for (const std::string& extension : extensions) {
    patterns += (patterns.empty() ? "*" : ";*") + extension;
  }
  return patterns;
}

// Each choice adds a label and its patterns, a bar before both: "|GIMP palette (*.gpl)|*.gpl". The
// bar at the front lets the result follow another entry.
std::string Filter(const std::vector<TFormatChoice>& choices) {
  std::string filter;
  for (const TFormatChoice& choice : choices) {
    const std::string patterns = Patterns(choice.Extensions);
    filter += "|" + choice.Description + " (" + patterns + ")|" + patterns;
  }
  return filter;
}

}  // namespace

std::vector<TFormatChoice> ImportChoices() {
  return Choices(true);
}

std::vector<TFormatChoice> ExportChoices() {
  return Choices(false);
}

std::string ImportDialogFilter() {
  std::vector<std::string> all;
  for (const TFormatChoice& choice : ImportChoices()) {
    for (const std::string& extension : choice.Extensions) {
      // Extensions shared by several formats, such as .pal and .col, are listed once, at their
      // first place.
      if (std::find(all.begin(), all.end(), extension) == all.end()) all.push_back(extension);
    }
  }
  return "all palettes|" + Patterns(all) + Filter(ImportChoices());
}

std::optional<TEntryEncoding> ImportFilterEncoding(int filterIndex) {
  const std::vector<TFormatChoice> choices = ImportChoices();
  // The index counts from 1 and 1 is "all palettes", so choice 0 has index 2. Seven readable
  // formats take 2 to 8, and index 9 is the first raw encoding, RGB565 low byte first.
  const int chosen = filterIndex - 2;
  if (chosen < 0 || chosen >= static_cast<int>(choices.size())) return std::nullopt;
  const TFormatChoice& choice = choices[static_cast<std::size_t>(chosen)];
  // An ordinary format, like "all palettes", gives no encoding, so the content is left to decide.
  if (choice.Format != TFormat::Raw) return std::nullopt;
  return choice.Encoding;
}

std::string ExportDialogFilter() {
  // No entry stands before the choices here, so the leading bar is cut off.
  return Filter(ExportChoices()).substr(1);
}

// Reads the size an image claims from its header alone, without decoding it. Returns nothing for
// other content or a header cut short.
std::optional<long long> DeclaredImagePixels(std::span<const std::uint8_t> b) {
  // Made unsigned 32-bit before it is widened, so a value with its top bit set does not turn
  // negative.
  const auto be32 = [&](std::size_t at) {
    return static_cast<long long>(
        static_cast<std::uint32_t>(b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]));
  };
  if (StartsWith(b, "\x89PNG\r\n\x1a\n") && b.size() >= 24) return be32(16) * be32(20);
  // A GIF's frames are drawn on its logical screen, which the decoder allocates whole.
  if ((StartsWith(b, "GIF87a") || StartsWith(b, "GIF89a")) && b.size() >= 10) {
    // The screen's width and height are 16-bit numbers, so the product is made in 64 bits: 65,535
    // squared does not fit an int.
    return static_cast<long long>(Le16(b, 6)) * Le16(b, 8);
  }
  if (StartsWith(b, "BM") && b.size() >= 26) {
    // The short header has 16-bit width and height at bytes 18 and 20; the longer ones have 32-bit
    // values at 18 and 22.
    if (Le32(b, 14) == 12) return static_cast<long long>(Le16(b, 18)) * Le16(b, 20);
    // A negative height is a picture stored top down: its size is the absolute value.
    const long long width = std::llabs(static_cast<std::int32_t>(Le32(b, 18)));
    // The absolute value is taken in 64 bits, where even the lowest 32-bit number has one.
    const long long height = std::llabs(static_cast<std::int32_t>(Le32(b, 22)));
    return width * height;
  }
  return std::nullopt;
}
