// The Image preview's picture: the picture and its file, the dithering, and the entry each
// pixel shows under the colours the caller gives (the palette as the file holds it). An
// indexed picture's pixels show the entries of their indices; any other picture's the entry
// nearest to each pixel in OKLab, dithered as chosen. The entries, and the entries no pixel
// uses, are kept for the colours and dithering they were found for, so an edit of colours
// costs a remap only when the colours the picture is shown in change.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/machine_view.h"
#include "core/picture/remap.h"

// How the picture is drawn: in tiles, each from one bank, or (without banks) as a whole.
struct TPictureTiles {
  TBankLayout Banks = NoBanks;
  TTileSize Tile;
  friend bool operator==(const TPictureTiles&, const TPictureTiles&) = default;
};

class TPicturePreview {
 public:
  void Open(TPicture picture, const std::string& path);
  void Close();
  bool IsOpen() const { return Shown != nullptr; }
  const TPicture& Picture() const { return *Shown; }
  // The picture, shared with the jobs that read it: another picture opened, or the preview
  // closed, while one runs frees nothing it reads.
  std::shared_ptr<const TPicture> Shared() const { return Shown; }
  const std::string& Path() const { return File; }
  TDither Dither() const { return Dithering; }
  void SetDither(TDither dither) { Dithering = dither; }
  // The view's banks and tiles: banks draw every picture, an indexed one too, from its
  // colours tile by tile.
  void SetView(const TMachineView& view);

  // The entry of each pixel, row by row, under colours.
  const std::vector<std::uint8_t>& Entries(const TPalette& colours);
  // Entries found elsewhere (on another thread) for colours, the dithering and the view's
  // tiles, kept as if Entries had found them.
  void KeepEntries(const TPalette& colours, TDither dither, const TMachineView& view,
                   std::vector<std::uint8_t> entries);
  // Counts the times the entries were found anew: a view that shows them redraws its pixels
  // only when this moved.
  std::uint64_t EntriesFound() const { return Finds; }
  // The entry a pixel shows under colours; nothing outside the picture.
  std::optional<int> PixelEntry(int x, int y, const TPalette& colours);
  // The entries no pixel uses under colours.
  std::array<bool, PaletteSize> Unused(const TPalette& colours);

 private:
  std::shared_ptr<const TPicture> Shown;
  std::string File;
  bool OwnIndices() const { return Shown->Indexed() && Tiling.Banks.None(); }

  TDither Dithering = TDither::None;
  TPictureTiles Tiling;
  // The entries of a picture that is not indexed, for the colours and dithering in the key.
  std::optional<std::pair<TPalette, TDither>> RemappedFor;
  std::vector<std::uint8_t> Remapped;
  std::uint64_t Finds = 0;
  // The entries no pixel uses, for the entries above (an indexed picture's once).
  std::optional<std::array<bool, PaletteSize>> UnusedKept;
};
