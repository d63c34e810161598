// Feeds arbitrary bytes to the palette parser, decoder and encoder as a file's content, and
// checks what must hold for every input: at most 256 entries stored, only content under 512
// bytes of odd length refused, and 512 bytes reproduced byte for byte by decoding then
// encoding. Built with libFuzzer to fuzz, and with replay_main.cpp to replay the corpus.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "core/io_error.h"
#include "core/palette_file.h"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TRawBytes first{};
  TRawBytes second{};
  const bool refused = size < PaletteFileSize && size % 2 == 1;
  try {
    const TReadOutcome outcome = ParsePalette(std::span(data, size), first, second);
    Require(!refused);
    Require(outcome.PairsStored == static_cast<int>(std::min<std::size_t>(size / 2, PaletteSize)));
    Require(outcome.FileSize == static_cast<long long>(size));
    const TPalette palette = DecodePalette(first, second);
    for (int i = outcome.PairsStored; i < PaletteSize; ++i) Require(palette[i] == 0);
    if (size >= PaletteFileSize) {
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
