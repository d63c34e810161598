/*
 * Carries out the remap and quantize commands and reads the picture files they work on. Each
 * command hands its steps to Reported as one callable: read the input, compute the colours or
 * entries, and write the output last, so an exception in an earlier step leaves the output
 * unwritten. File errors are rethrown as EFormatError with the path in front, the type that
 * Reported turns into a message and exit code 1.
 */
#include "core/picture/picture_commands.h"

#include <algorithm>
#include <functional>

#include "core/converter.h"
#include "core/io_error.h"
#include "core/numbers.h"
#include "core/path_names.h"
#include "core/picture/gif_reader.h"
#include "core/picture/quantize.h"
#include "core/safe_write.h"

namespace {

void WriteOutput(const std::string& path, std::span<const std::uint8_t> bytes) {
  try {
    WriteFileSafely(path, bytes);
  } catch (const EInOutError& error) {
    throw EFormatError(path + ": " + error.what());
  }
}

}  // namespace

TPicture ReadPictureFile(const std::string& path, const TImageCodec& images) {
  std::vector<std::uint8_t> bytes;
  try {
    bytes = ReadWholeFile(path, LargestPictureFile);
  } catch (const EInOutError& error) {
    throw EFormatError(path + ": " + error.what());
  } catch (const EFormatError& error) {
    // An exception thrown from a handler is not caught by the handlers beside it, so the path is
    // put in front only once.
    throw EFormatError(path + ": " + error.what());
  }
  const std::optional<long long> declared = DeclaredImagePixels(bytes);
  // Exactly 33554432 pixels still pass. When no size is declared, this check is skipped and
  // decoding goes ahead.
  if (declared && *declared > LargestPicturePixels) {
    throw EFormatError(path + ": a picture of " + IntToStr(*declared) +
                       " pixels; the largest read is " + IntToStr(LargestPicturePixels) +
                       " (8192 x 4096)");
  }
  // A GIF is read here, so that it stays indexed.
  if (IsGif(bytes)) return ReadGifPicture(bytes, path);
  // Tested only after the GIF branch, so GIFs can be read even where the codec offers no picture
  // reader.
  if (!images.ReadPicture) throw EFormatError(path + ": pictures are not read here");
  return images.ReadPicture(bytes, path);
}

TPalette FileColours(const TPalette& palette, const TEntryEncoding& encoding) {
  TPalette colours{};
  // Entry i stays entry i, so pixel indices mean the same before and after the conversion.
  std::transform(palette.begin(), palette.end(), colours.begin(),
                 [&](TColor c) { return EncodedColor(c, encoding); });
  return colours;
}

std::vector<std::uint8_t> PixelEntries(const TPicture& picture, const TPalette& fileColours,
                                       TDither dither) {
  // The indices are returned as they are; fileColours and dither play no part for an indexed
  // picture.
  if (picture.Indexed()) return picture.Indices;
  return RemapPicture(picture, fileColours, dither);
}

namespace {

// Runs a command's work: 0 when done, 1 with its message on the error stream.
int Reported(const std::string& picture, const char* verb, std::ostream& errors,
             const std::function<void()>& work) {
  try {
    work();
    return 0;
  } catch (const EFormatError& error) {
    // The message is printed alone, since the file functions here have already put the path in it;
    // bad_alloc knows no file, so its message adds the picture's name.
    errors << error.what() << '\n';
  } catch (const std::bad_alloc&) {
    errors << picture << ": too large to " << verb << " in the memory there is\n";
  }
  return 1;
}

}  // namespace

int RemapPictureFile(const TRemapJob& job, const TImageCodec& images, std::ostream& errors) {
  return Reported(job.Picture, "remap", errors, [&] {
    const TPalette palette =
        ReadAnyPalette(job.Palette, job.From, job.FromEncoding, images, errors);
    const TPicture picture = ReadPictureFile(job.Picture, images);
    // Converted before matching, so pixels are compared with the very colours that go into the
    // PNG's table.
    const TPalette colours = FileColours(palette, job.Encoding);
    const std::vector<std::uint8_t> entries = RemapPicture(picture, colours, job.Dither);
    WriteOutput(job.Output,
                images.WriteIndexedPng(picture.Width, picture.Height, entries, colours));
  });
}

int QuantizePictureFile(const TQuantizeJob& job, const TImageCodec& images, std::ostream& errors) {
  return Reported(job.Picture, "quantize", errors, [&] {
    const TFormat to = OutputFormat(job.To, job.Output);
    // Raw entries and C headers keep the encoding given; every other format the program's
    // own 16-bit colours.
    const bool ownWords = to != TFormat::Raw && to != TFormat::Header;
    const TEntryEncoding encoding = ownWords ? OwnEncoding : job.ToEncoding;
    const TPicture picture = ReadPictureFile(job.Picture, images);
    const std::vector<TColor> colours = QuantizeColours(picture.Pixels, job.Colours, encoding);
    TPalette palette{};
    // The copy has no bounds check, so job.Colours must not exceed the palette's size. A picture
    // with few distinct colours can yield fewer, and the remaining entries keep their zero value.
    std::copy(colours.begin(), colours.end(), palette.begin());
    WriteOutput(job.Output, WritePaletteAs(to, palette, job.Output, images, job.ToEncoding));
  });
}
