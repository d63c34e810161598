#include "core/document/picture_preview.h"

void TPicturePreview::Open(TPicture picture, const std::string& path) {
  Shown = std::make_shared<const TPicture>(std::move(picture));
  File = path;
  RemappedFor.reset();
  Remapped = {};
  UnusedKept.reset();
  ++Finds;
}

void TPicturePreview::Close() {
  Shown.reset();
  File.clear();
  RemappedFor.reset();
  Remapped = {};
  UnusedKept.reset();
}

const std::vector<std::uint8_t>& TPicturePreview::Entries(const TPalette& colours) {
  static const std::vector<std::uint8_t> none;
  if (!Shown) return none;
  if (OwnIndices()) return Shown->Indices;
  // Remapped again only when the colours or the dithering changed: an edit of colours the
  // picture does not come near still costs one look-up a pixel.
  const std::pair<TPalette, TDither> key{colours, Dithering};
  if (RemappedFor != key) {
    Remapped = RemapTiles(*Shown, colours, Tiling.Banks, Tiling.Tile, Dithering);
    RemappedFor = key;
    UnusedKept.reset();
    ++Finds;
  }
  return Remapped;
}

void TPicturePreview::SetView(const TMachineView& view) {
  const TPictureTiles tiles{view.Banks, view.Tile};
  if (tiles == Tiling) return;
  Tiling = tiles;
  RemappedFor.reset();
  UnusedKept.reset();
  ++Finds;
}

void TPicturePreview::KeepEntries(const TPalette& colours, TDither dither, const TMachineView& view,
                                  std::vector<std::uint8_t> entries) {
  if (!Shown || TPictureTiles{view.Banks, view.Tile} != Tiling || OwnIndices()) return;
  Dithering = dither;
  Remapped = std::move(entries);
  RemappedFor = std::pair{colours, dither};
  UnusedKept.reset();
  ++Finds;
}

std::optional<int> TPicturePreview::PixelEntry(int x, int y, const TPalette& colours) {
  if (!Shown || x < 0 || y < 0 || x >= Shown->Width || y >= Shown->Height) return std::nullopt;
  return Entries(colours)[static_cast<std::size_t>(y) * Shown->Width + x];
}

std::array<bool, PaletteSize> TPicturePreview::Unused(const TPalette& colours) {
  if (!Shown) return {};
  const bool kept = OwnIndices() || RemappedFor == std::pair{colours, Dithering};
  if (!kept) {
    return UnusedEntries(PixelEntries(*Shown, colours, Tiling.Banks, Tiling.Tile, Dithering));
  }
  const std::vector<std::uint8_t>& entries = Entries(colours);
  if (!UnusedKept) UnusedKept = UnusedEntries(entries);
  return *UnusedKept;
}
