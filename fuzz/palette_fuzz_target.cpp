// Feeds arbitrary bytes to the palette reader, decoder and encoder as a palette file, and
// checks what must hold for every input: at most 256 entries stored, only a file under 512
// bytes of odd length refused, and a 512-byte file reproduced byte for byte by decoding then
// encoding. Built with libFuzzer to fuzz, and with replay_main.cpp to replay the corpus.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "palette/io_error.h"
#include "palette/palette_file.h"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

// The reader takes a path: the input becomes a file in memory, named through /proc.
const std::string& InputFile(const std::uint8_t* data, std::size_t size) {
  static const int fd = ::memfd_create("tinvar-fuzz", 0);
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  Require(fd >= 0 && ::ftruncate(fd, 0) == 0);
  Require(size == 0 || ::pwrite(fd, data, size, 0) == static_cast<ssize_t>(size));
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TRawBytes first{};
  TRawBytes second{};
  const bool refused = size < PaletteFileSize && size % 2 == 1;
  try {
    const TReadOutcome outcome = ReadPaletteFile(InputFile(data, size), first, second);
    Require(!refused);
    Require(outcome.PairsStored == static_cast<int>(std::min<std::size_t>(size / 2, PaletteSize)));
    Require(outcome.FileSize == static_cast<long long>(size));
    const TPalette palette = DecodePalette(first, second);
    if (size == PaletteFileSize) {
      const auto encoded = EncodePalette(palette);
      Require(std::memcmp(encoded.data(), data, PaletteFileSize) == 0);
    }
  } catch (const EInOutError& error) {
    Require(refused && std::string(error.what()) == "Read beyond end of file");
  }

  // Every pair of the input, as a file word, survives decode then encode.
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    const auto word = static_cast<std::uint16_t>(data[i] * 256 + data[i + 1]);
    Require(EncodeEntry(SplitColor(FieldsToColor(DecodeEntry(word)))) == word);
  }
  return 0;
}
