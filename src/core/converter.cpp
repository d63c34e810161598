#include "core/converter.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "core/compare.h"
#include "core/io_error.h"
#include "core/numbers.h"
#include "core/palette_view.h"
#include "core/path_names.h"
#include "core/safe_write.h"

namespace {

std::string OutputFor(const TConversion& conversion, const std::string& input, TFormat to) {
  if (conversion.OutputDir.empty()) return conversion.Output;
  const std::filesystem::path name(ExtractName(input));
  return (std::filesystem::path(conversion.OutputDir) /
          (name.stem().string() + FormatInfo(to).Extensions.front()))
      .string();
}

// Whether two names lead to one file, through any link: the same device and inode.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Two inputs of a batch that would be written to one output: the second would replace the
// first. Names both; nothing of the batch is written then.
std::optional<std::string> CollidingOutputs(const TConversion& conversion) {
  if (conversion.OutputDir.empty() || !conversion.To) return std::nullopt;
  std::map<std::string, std::string> inputOf;
  for (const std::string& input : conversion.Inputs) {
    const std::string output =
        std::filesystem::absolute(OutputFor(conversion, input, *conversion.To))
            .lexically_normal()
            .string();
    const auto [earlier, fresh] = inputOf.emplace(output, input);
    if (!fresh) {
      return OutputFor(conversion, input, *conversion.To) + ": both " + earlier->second + " and " +
             input + " would be written here; nothing was converted";
    }
  }
  return std::nullopt;
}

// Returns the file written.
std::string ConvertOne(const TConversion& conversion, const std::string& input,
                       const TImageCodec& images, std::ostream& errors) {
  const std::optional<TFormat> to = OutputFormat(conversion.To, conversion.Output);
  const TPalette palette =
      ReadAnyPalette(input, conversion.From, conversion.FromEncoding, images, errors);
  const std::string output = OutputFor(conversion, input, *to);
  const std::vector<std::uint8_t> bytes =
      WritePaletteAs(*to, palette, output, images, conversion.ToEncoding);
  if (SameFile(input, output)) {
    // Writing a file onto itself is harmless only when it would hold the same bytes; any
    // other format, or colours beyond 256 and names, would be lost with the input.
    if (bytes == ReadWholeFile(input, LargestPaletteFile)) return output;
    throw EFormatError(output + ": is the input " + input +
                       " itself; converting it onto itself would lose what it holds");
  }
  try {
    // Each file is synced; the folder, once all are written.
    WriteFileSafely(output, bytes, TFolderSync::Later);
  } catch (const EInOutError& error) {
    throw EFormatError(output + ": " + error.what());
  }
  return output;
}

}  // namespace

TFormat OutputFormat(std::optional<TFormat> to, const std::string& output) {
  if (!to) to = FormatForWriting(output);
  if (!to) throw EFormatError(output + ": the name does not tell the format; give one with --to");
  if (!FormatInfo(*to).Writable) {
    throw EFormatError(std::string(FormatInfo(*to).Name) + ": read, never written");
  }
  return *to;
}

TPalette ReadAnyPalette(const std::string& path, std::optional<TFormat> from,
                        const TEntryEncoding& encoding, const TImageCodec& images,
                        std::ostream& errors) {
  std::vector<std::uint8_t> bytes;
  try {
    bytes = ReadWholeFile(path, LargestPaletteFile);
  } catch (const EInOutError& error) {
    throw EFormatError(path + ": " + error.what());
  }
  const TFormat format = from ? *from : DetectFormat(bytes, path);
  try {
    const TImportedPalette imported =
        ReadPaletteAs(format, bytes, ExtractName(path), images, encoding);
    if (!imported.Note.empty()) errors << path << ": " << imported.Note << '\n';
    return imported.Palette;
  } catch (const EInOutError& error) {
    throw EFormatError(path + ": " + error.what());
  }
}

int ConvertPalettes(const TConversion& conversion, const TImageCodec& images,
                    std::ostream& errors) {
  if (const std::optional<std::string> collision = CollidingOutputs(conversion)) {
    errors << *collision << '\n';
    return 1;
  }
  int status = 0;
  std::set<std::string> folders;
  for (const std::string& input : conversion.Inputs) {
    try {
      const std::string output = ConvertOne(conversion, input, images, errors);
      folders.insert(std::filesystem::path(output).parent_path().string());
    } catch (const std::exception& error) {
      errors << error.what() << '\n';
      status = 1;
    }
  }
  for (const std::string& folder : folders) SyncFolder(folder.empty() ? "." : folder);
  return status;
}

int PrintPaletteInfo(const std::string& path, std::optional<TFormat> from,
                     const TEntryEncoding& fromEncoding, const TEntryEncoding& wordsIn,
                     const TImageCodec& images, std::ostream& out, std::ostream& errors) {
  try {
    const TPalette palette = ReadAnyPalette(path, from, fromEncoding, images, errors);
    for (int i = 0; i < PaletteSize; ++i) {
      const TRgbBytes rgb = SplitColor(palette[i]);
      out << i << '\t' << int{rgb.Red} << '\t' << int{rgb.Green} << '\t' << int{rgb.Blue} << '\t'
          << FileWordText(palette[i], wordsIn) << '\n';
    }
    return 0;
  } catch (const std::exception& error) {
    errors << error.what() << '\n';
    return 1;
  }
}

int DiffPalettes(const std::string& first, const std::string& second, std::optional<TFormat> from,
                 const TEntryEncoding& fromEncoding, std::optional<double> threshold,
                 const TImageCodec& images, std::ostream& out, std::ostream& errors) {
  TPalette ours{};
  TPalette theirs{};
  try {
    ours = ReadAnyPalette(first, from, fromEncoding, images, errors);
    theirs = ReadAnyPalette(second, from, fromEncoding, images, errors);
  } catch (const std::exception& error) {
    errors << error.what() << '\n';
    return 2;
  }
  bool differ = false;
  for (const TEntryComparison& row : ComparePalettes(ours, theirs, std::nullopt, threshold)) {
    if (!row.Differs) continue;
    differ = true;
    char distance[16];
    std::snprintf(distance, sizeof distance, "%.1f", row.Distance);
    out << row.Index << '\t' << ChannelsText(row.Ours) << '\t' << ChannelsText(row.Theirs) << '\t'
        << distance << '\n';
  }
  return differ ? 1 : 0;
}
