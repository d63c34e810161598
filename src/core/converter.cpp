#include "core/converter.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "core/io_error.h"

#include "core/path_names.h"
#include "core/regular_file.h"
#include "core/safe_write.h"

namespace fs = std::filesystem;

namespace {

// Whether two names lead to one file, through any link: the same device and inode.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// A name as the file system resolves it, for files that need not exist yet: the folders and
// links that exist followed (a link to a file not yet written too, as the writer follows it),
// "." and ".." taken away.
std::string Resolved(const std::string& path) {
  std::error_code error;
  fs::path resolved = fs::weakly_canonical(fs::absolute(path, error), error);
  if (error) return fs::path(path).lexically_normal().string();
  for (int links = 0; links < 40 && fs::is_symlink(resolved, error); ++links) {
    const fs::path target = fs::read_symlink(resolved, error);
    if (error) break;
    resolved = fs::weakly_canonical(resolved.parent_path() / target, error);
    if (error) break;
  }
  return resolved.string();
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

std::string ConvertedPath(const TConversion& conversion, const std::string& input, TFormat to) {
  if (conversion.OutputDir.empty()) return conversion.Output;
  const std::filesystem::path name(ExtractName(input));
  return (std::filesystem::path(conversion.OutputDir) /
          (name.stem().string() + FormatInfo(to).Extensions.front()))
      .string();
}

std::optional<std::string> CollidingOutputs(const TConversion& conversion) {
  if (conversion.OutputDir.empty() || !conversion.To) return std::nullopt;
  std::map<std::string, std::string> inputOf;
  for (const std::string& input : conversion.Inputs) {
    const std::string output =
        std::filesystem::absolute(ConvertedPath(conversion, input, *conversion.To))
            .lexically_normal()
            .string();
    const auto [earlier, fresh] = inputOf.emplace(output, input);
    if (!fresh) {
      return ConvertedPath(conversion, input, *conversion.To) + ": both " + earlier->second +
             " and " + input + " would be written here; nothing was converted";
    }
  }
  return std::nullopt;
}

void WriteConverted(const std::string& input, const std::string& output, TFormat to,
                    const TPalette& palette, const TEntryEncoding& encoding,
                    const TImageCodec& images) {
  const std::vector<std::uint8_t> bytes = WritePaletteAs(to, palette, output, images, encoding);
  if (SameFile(input, output)) {
    // Writing a file onto itself is harmless only when it would hold the same bytes; any
    // other format, or colours beyond 256 and names, would be lost with the input.
    if (bytes == ReadWholeFile(input, LargestPaletteFile, "a palette")) return;
    throw EFormatError(output + ": is the input " + input +
                       " itself; converting it onto itself would lose what it holds");
  }
  try {
    // Each file is synced; the folder, once all are written.
    WriteFileSafely(output, bytes, TFolderSync::Later);
  } catch (const EInOutError& error) {
    throw WriteFailure(output, error);
  }
}

EFormatError WriteFailure(const std::string& output, const EInOutError& error) {
  const fs::path folder = fs::path(output).parent_path();
  std::error_code missing;
  if (error.ErrorCode == ENOENT && !folder.empty() && !fs::exists(folder, missing)) {
    return EFormatError(output + ": the folder " + folder.string() + " does not exist");
  }
  return EFormatError(output + ": " + error.what());
}

void RefuseOutputOntoInput(const std::string& output, const std::vector<std::string>& inputs) {
  for (const std::string& input : inputs) {
    if (SameFile(input, output)) {
      throw EFormatError(output + ": is the input " + input +
                         " itself; writing onto it would lose what it holds");
    }
  }
}

void RefuseOneFileForTwoOutputs(const std::string& first, const std::string& second) {
  if (Resolved(first) == Resolved(second) || SameFile(first, second)) {
    throw EFormatError(second + ": names the file of " + first +
                       " too; two outputs cannot be one file");
  }
}

TEntryEncoding EncodingOfOutput(TFormat to, const TEntryEncoding& encoding) {
  return to == TFormat::Raw || to == TFormat::Header ? encoding : OwnEncoding;
}

TFormat WordsWrittenAs(TFormat to, const std::optional<TEntryEncoding>& machineWords) {
  return machineWords && to == TFormat::Own ? TFormat::Raw : to;
}
