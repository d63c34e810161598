// Feeds arbitrary bytes to every palette reader of the core, and checks what must hold for
// every input. The first byte chooses the reader; the rest is the file's content.
//  - This program's own format: at most 256 entries stored, only content under 512 bytes
//    of odd length refused, and 512 bytes or more reproduced byte for byte by decoding then
//    encoding.
//  - An image header's canvas (PNG, GIF, BMP, JPEG frame) is never negative.
//  - A GIF read as a picture: refused with EFormatError, or an index and a colour for every
//    pixel of its screen.
//  - The other formats: a palette, or a refusal as EFormatError; a palette read is written
//    again and read back unchanged.
//  - A first byte of 0xF0 or more: the settings file's list of recent files, and the backup
//    of a rewrite in place: refused, or written again and read back the same.
// Built with libFuzzer to fuzz, and with replay_main.cpp to replay the corpus.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "core/formats/formats.h"
#include "core/images/gif_reader.h"
#include "core/images/picture_file.h"
#include "core/io_error.h"
#include "core/machine_view.h"
#include "core/palette_file.h"
#include "core/recent_files.h"
#include "core/safe_write.h"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

void OwnFormat(std::span<const std::uint8_t> data) {
  TRawBytes first{};
  TRawBytes second{};
  const bool refused = data.size() < PaletteFileSize && data.size() % 2 == 1;
  try {
    const TReadOutcome outcome = ParsePalette(data, first, second);
    Require(!refused);
    Require(outcome.PairsStored == static_cast<int>(std::min<std::size_t>(data.size() / 2, 256)));
    Require(outcome.FileSize == static_cast<long long>(data.size()));
    const TPalette palette = DecodePalette(first, second);
    for (int i = outcome.PairsStored; i < PaletteSize; ++i) Require(palette[i] == 0);
    if (data.size() >= PaletteFileSize) {
      const auto encoded = EncodePalette(palette);
      Require(std::memcmp(encoded.data(), data.data(), PaletteFileSize) == 0);
    }
  } catch (const EInOutError& error) {
    Require(refused && std::string(error.what()) == "Read beyond end of file");
  }
  // Every pair of the input, as a file word, survives decode then encode.
  for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
    const auto word = static_cast<std::uint16_t>(data[i] * 256 + data[i + 1]);
    Require(EncodeEntry(SplitColor(FieldsToColor(DecodeEntry(word)))) == word);
  }
}

void OtherFormat(TFormat format, std::span<const std::uint8_t> data) {
  const TImageCodec noImages{};
  TImportedPalette imported;
  try {
    imported = ReadPaletteAs(format, data, "fuzz", noImages);
  } catch (const EFormatError&) {
    return;
  }
  Require(imported.Colours >= 1);
  Require(imported.Note.empty() == (imported.Colours == PaletteSize));
  if (!FormatInfo(format).Writable) return;
  const auto written = WritePaletteAs(format, imported.Palette, "fuzz", noImages);
  Require(ReadPaletteAs(format, written, "fuzz", noImages).Palette == imported.Palette);
}

// A GIF as a picture: refused, or every pixel of the screen has an index and a colour. As
// the program does, a screen larger than the fuzzer's memory is refused before decoding.
void GifPicture(std::span<const std::uint8_t> data) {
  const std::optional<long long> pixels = DeclaredImagePixels(data);
  if (!pixels || *pixels > 1 << 20) return;
  try {
    const TPicture picture = ReadGifPicture(data, "fuzz.gif");
    const auto count = static_cast<std::size_t>(picture.Width) * picture.Height;
    Require(count > 0 && picture.Indices.size() == count && picture.Pixels.size() == count);
    Require(!picture.ColourTable.empty());
    // Clear pixels, where there are any, are exactly those of one index.
    Require(picture.Clear.empty() || picture.Clear.size() == count);
    const auto first = std::find(picture.Clear.begin(), picture.Clear.end(), 1);
    Require(picture.Clear.empty() || first != picture.Clear.end());
    for (std::size_t p = 0; p < picture.Clear.size(); ++p) {
      const std::uint8_t clearIndex =
          picture.Indices[static_cast<std::size_t>(first - picture.Clear.begin())];
      Require(picture.Clear[p] == (picture.Indices[p] == clearIndex ? 1 : 0));
    }
  } catch (const EFormatError&) {
  }
}

// The two files of the program's own that it reads back: the settings and the backups.
void OwnFiles(bool settings, std::span<const std::uint8_t> data) {
  if (settings) {
    const std::string text(data.begin(), data.end());
    if (const std::optional<TSettings> read = ReadSettingsText(text)) {
      Require(ReadSettingsText(SettingsText(*read)) == read);
      // Any place read is put on a screen, or not at all, without overflow.
      const std::vector<TWindowPlace> screens = {{0, 0, 1600, 1000}, {-1280, -200, 1280, 1024}};
      for (const auto& [name, place] : read->Places) {
        if (const std::optional<TWindowPlace> put = PlaceOnScreens(place, 30, screens)) {
          Require(put->Width > 0 && put->Height > 0 && put->Width <= 1600 && put->Height <= 1024);
        }
      }
      // Whatever the view's words say, the view read writes words that read back whole.
      std::string why;
      const TMachineView view = MachineViewFromWords(read->View, why);
      const auto words = MachineViewWords(view);
      std::string again;
      Require(MachineViewWords(MachineViewFromWords(words, again)) == words && again.empty());
    }
    return;
  }
  if (const std::optional<TBackupRecord> record = ParseBackupRecord(data)) {
    Require(!record->Path.empty() && record->Path.front() == '/');
    Require(record->Written.size() <= LargestRewrite && record->Old.size() <= LargestRewrite);
    Require(ParseBackupRecord(BackupRecordBytes(*record)) == record);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const std::uint8_t> content(data + 1, size - 1);
  if (data[0] >= 0xF0) {
    OwnFiles(data[0] % 2 == 0, content);
    return 0;
  }
  static const TFormat readers[] = {TFormat::Own, TFormat::Gpl, TFormat::Jasc,    TFormat::Riff,
                                    TFormat::Act, TFormat::Hex, TFormat::Animator};
  const std::size_t choice = data[0] % (std::size(readers) + 2);
  if (choice == std::size(readers) + 1) {
    GifPicture(content);
    return 0;
  }
  if (choice == std::size(readers)) {
    // The format as the content and a name would decide it, then that format's reader: a
    // palette of the program's own (which must never be taken for an image on two bytes),
    // or an image whose header is checked before any decoding.
    for (const char* name : {"fuzz.col", "fuzz.pl", "fuzz.bin"}) {
      try {
        const TFormat format = DetectFormat(content, name);
        if (format == TFormat::Own) {
          OwnFormat(content);
        } else if (format == TFormat::Image && content.size() > 1 && content[0] == 'B' &&
                   content[1] == 'M') {
          // A BMP is one only when its size field is the file's length.
          Require(content.size() >= 26 &&
                  (content[2] | content[3] << 8 | content[4] << 16 |
                   static_cast<std::size_t>(content[5]) << 24) == content.size());
        } else if (format != TFormat::Image) {
          OtherFormat(format, content);
        }
      } catch (const EFormatError&) {
      }
    }
    // A canvas is read from 16-bit fields (or a BMP's 32-bit ones): never negative.
    const std::optional<long long> pixels = DeclaredImagePixels(content);
    Require(!pixels || *pixels >= 0);
    return 0;
  }
  if (readers[choice] == TFormat::Own) {
    OwnFormat(content);
  } else {
    OtherFormat(readers[choice], content);
  }
  return 0;
}
