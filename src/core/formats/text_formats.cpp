// The text formats: GIMP palettes, JASC-PAL, hex lists, and the C header written.
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "core/formats/format_parts.h"
#include "core/palette_ops.h"

namespace FormatParts {

namespace {

// Two headers of one encoding in one file define its type once.
std::string Guard(const std::string& type) {
  std::string guard = "TINVAR_";
  for (const char c : type) guard += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return guard;
}

// A text read a line at a time, without line ends (LF or CRLF), holding one line only: a
// file of millions of empty lines costs no more memory than one. Text formats are small: a
// line past 1,000 bytes, or a NUL, is no palette text.
class TLineReader {
 public:
  TLineReader(std::span<const std::uint8_t> bytes, const std::string& name)
      : Bytes(bytes), Name(name) {}

  // The next line; false at the end of the text.
  bool Next(std::string& line) {
    if (At >= Bytes.size()) return false;
    ++Count;
    line.clear();
    for (; At < Bytes.size() && Bytes[At] != '\n'; ++At) {
      if (Bytes[At] == 0) RefuseLine(Name, Count, "a NUL byte", "text");
      line += static_cast<char>(Bytes[At]);
      if (line.size() > 1000) RefuseLine(Name, Count, "a line too long", "text");
    }
    ++At;  // past the line end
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

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while ((at = line.find_first_not_of(" \t", at)) != std::string::npos) {
    const std::size_t end = std::min(line.find_first_of(" \t", at), line.size());
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// A channel written in decimal: 0 to 255 and nothing else.
std::optional<int> Channel(const std::string& word) {
  int value = -1;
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
    if (!value) RefuseLine(name, number, "'" + words[i].substr(0, 20) + "'", Rgb255);
    values[i] = *value;
  }
  return Rgb(values[0], values[1], values[2]);
}

std::string Channels(TColor colour) {
  const TRgbBytes rgb = SplitColor(colour);
  char text[16];
  std::snprintf(text, sizeof text, "%3d %3d %3d", rgb.Red, rgb.Green, rgb.Blue);
  return text;
}

}  // namespace

std::vector<TColor> ReadGpl(std::span<const std::uint8_t> bytes, const std::string& name) {
  TLineReader lines(bytes, name);
  std::string line;
  const bool any = lines.Next(line);
  if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
  if (!any || line != "GIMP Palette") {
    RefuseLine(name, 1, "no GIMP header", "the first line 'GIMP Palette'");
  }
  std::vector<TColor> colours;
  while (lines.Next(line)) {
    const std::vector<std::string> words = Words(line);
    if (words.empty() || words[0][0] == '#') continue;
    if (colours.empty() && (words[0] == "Name:" || words[0] == "Columns:")) continue;
    colours.push_back(RgbLine(words, true, name, lines.Number()));
  }
  return colours;
}

std::vector<TColor> ReadJasc(std::span<const std::uint8_t> bytes, const std::string& name) {
  TLineReader lines(bytes, name);
  std::string line;
  if (!lines.Next(line) || line != "JASC-PAL") {
    RefuseLine(name, 1, "no JASC header", "the first line 'JASC-PAL'");
  }
  if (!lines.Next(line) || line != "0100") RefuseLine(name, 2, "no version", "'0100'");
  const std::optional<int> count =
      lines.Next(line) ? std::optional(std::atoi(line.c_str())) : std::nullopt;
  if (!count || line != std::to_string(*count) || *count < 1 || *count > 65535) {
    RefuseLine(name, 3, "no colour count", "the number of colours");
  }
  // Colour lines beyond the count are counted for the message, never kept.
  std::vector<TColor> colours;
  std::size_t found = 0;
  while (lines.Next(line)) {
    const std::vector<std::string> words = Words(line);
    if (words.empty()) break;
    const TColor colour = RgbLine(words, false, name, lines.Number());
    if (++found <= static_cast<std::size_t>(*count)) colours.push_back(colour);
  }
  while (lines.Next(line)) {
    if (!Words(line).empty()) {
      RefuseLine(name, lines.Number(), "a colour after a blank line", Rgb255);
    }
  }
  if (found != static_cast<std::size_t>(*count)) {
    Refuse(name, std::to_string(found) + " colours where the count says " + std::to_string(*count),
           "as many colour lines as the count");
  }
  return colours;
}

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

std::vector<std::uint8_t> WriteText(TFormat format, const TPalette& palette,
                                    const std::string& name, const TEntryEncoding& encoding) {
  std::vector<std::uint8_t> out;
  switch (format) {
    case TFormat::Gpl:
      Append(out, "GIMP Palette\nName: " + Stem(name) + "\nColumns: 16\n#\n");
      for (int i = 0; i < PaletteSize; ++i) {
        Append(out, Channels(palette[i]) + "\tIndex " + std::to_string(i) + "\n");
      }
      break;
    case TFormat::Jasc:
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
        char line[8];
        std::snprintf(line, sizeof line, "%02x%02x%02x", rgb.Red, rgb.Green, rgb.Blue);
        Append(out, std::string(line) + "\n");
      }
      break;
    default: {
      const std::string id = Identifier(name);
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
        std::snprintf(red, sizeof red, "0x%04X",
                      static_cast<unsigned>(EntryValue(JoinColor({255, 0, 0}), encoding)));
        const std::string type = EncodingName(encoding) + "_t";
        Append(out, "// " + id + ": a palette of 256 colours as 16-bit " + EncodingTitle(encoding) +
                        ",\n// entry 0 first; " + red +
                        " is pure red.\n#include <stdint.h>\n\n#ifndef " + Guard(type) +
                        "\n#define " + Guard(type) + "\ntypedef uint16_t " + type +
                        ";\n#endif\nstatic const " + type + " " + id + "[256] = {\n");
      }
      for (int i = 0; i < PaletteSize; ++i) {
        char word[8];
        std::snprintf(word, sizeof word, "0x%04X",
                      static_cast<unsigned>(EntryValue(palette[i], encoding)));
        Append(out, std::string(i % 8 == 0 ? "    " : " ") + word + (i == 255 ? "\n" : ","));
        if (i % 8 == 7 && i != 255) Append(out, "\n");
      }
      Append(out, "};\n");
      break;
    }
  }
  return out;
}

}  // namespace FormatParts
