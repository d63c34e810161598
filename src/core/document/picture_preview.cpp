/*
 * Keeps one picture together with the palette entry of each pixel, found lazily and reused until
 * something they depend on changes. Entries come either from Entries(), which remaps at once, or
 * from a job's result that passes the checks in KeepEntries(). RemappedFor tells which colours and
 * dithering they belong to, and Finds moves with every new set, which dates the tile count and
 * tells views to redraw.
 */
#include "core/document/picture_preview.h"

#include "core/io_error.h"
#include "core/tiles/machine_tiles.h"

void TPicturePreview::Open(TPicture picture, const std::string& path) {
  Shown = std::make_shared<const TPicture>(std::move(picture));
  File = path;
  RemappedFor.reset();
  Remapped = {};
  UnusedKept.reset();
  // An indexed picture shown by its own indices never reaches the remap in Entries(), so this step
  // alone makes the last picture's tile count stale.
  ++Finds;
}

void TPicturePreview::Close() {
  Shown.reset();
  File.clear();
  RemappedFor.reset();
  Remapped = {};
  UnusedKept.reset();
}

const std::vector<std::uint8_t>& TPicturePreview::Entries() {
  const TPalette& colours = Drawn;
  static const std::vector<std::uint8_t> none;
  if (!Shown) return none;
  if (OwnIndices()) return Shown->Indices;
  // Remapped again only when the colours or the dithering changed: an edit of colours the
  // picture does not come near still costs one look-up a pixel.
  const std::pair<TPalette, TDither> key{colours, Dithering};
  // An empty RemappedFor differs from any key, so resetting it is enough to force a remap.
  if (RemappedFor != key) {
    Remapped = RemapTiles(*Shown, colours, View.Banks, View.Tile, Dithering);
    RemappedFor = key;
    UnusedKept.reset();
    ++Finds;
  }
  return Remapped;
}

void TPicturePreview::SetView(const TMachineView& view) {
  const bool sameTiles = view.Banks == View.Banks && view.Tile == View.Tile;
  View = view;
  if (sameTiles) return;
  // The key holds only colours and dithering, so a change of banks or tiles must drop it here.
  // Remapped itself stays, for ShownEntries() to show until the new entries come.
  RemappedFor.reset();
  UnusedKept.reset();
  ++Finds;
}

void TPicturePreview::KeepEntries(const TPalette& colours, TDither dither, const TMachineView& view,
                                  std::vector<std::uint8_t> entries) {
  // Shown is tested first because OwnIndices() reads through it.
  if (!Shown || view.Banks != View.Banks || view.Tile != View.Tile || OwnIndices()) return;
  if (colours != Drawn || dither != Dithering) return;
  Remapped = std::move(entries);
  RemappedFor = std::pair{colours, dither};
  UnusedKept.reset();
  ++Finds;
}

std::optional<int> TPicturePreview::PixelEntry(int x, int y) {
  if (!Shown || x < 0 || y < 0 || x >= Shown->Width || y >= Shown->Height) return std::nullopt;
  return Entries()[static_cast<std::size_t>(y) * Shown->Width + x];
}

// The entries kept are read only when they are of these colours: with the channel panel's
// preview on screen the preview is drawn in other colours than the working palette's.
std::array<bool, PaletteSize> TPicturePreview::Unused(const TPalette& colours) {
  if (!Shown) return {};
  if (!OwnIndices() && RemappedFor != std::pair{colours, Dithering}) {
    return UnusedEntries(PixelEntries(*Shown, colours, View.Banks, View.Tile, Dithering));
  }
  if (!UnusedKept) UnusedKept = UnusedEntries(OwnIndices() ? Shown->Indices : Remapped);
  return *UnusedKept;
}

TPalette TPicturePreview::SwatchColours() const {
  TPalette seen = Drawn;
  for (TColor& colour : seen) colour = SimulatedColor(colour, View.Vision);
  return seen;
}

TPictureOpening TPicturePreview::Opening(const std::string& path, const TPalette& colours) const {
  return {.Path = path, .Images = Images, .Colours = colours, .Dithering = Dithering, .View = View};
}

void TPicturePreview::TakeOpened(TPictureOpening&& opening) {
  // The picture must be in place first: KeepEntries() drops entries while none is shown.
  Open(std::move(opening.Opened), opening.Path);
  KeepEntries(opening.Colours, opening.Dithering, opening.View, std::move(opening.Entries));
}

bool TPicturePreview::TakeRemap(TPictureDithering&& remap) {
  if (!Shown || remap.Picture != Shown) return false;
  // KeepEntries() returns nothing, but moves Finds only when it keeps the entries.
  const std::uint64_t finds = Finds;
  KeepEntries(remap.Colours, remap.Dithering, remap.View, std::move(remap.Entries));
  return Finds != finds;
}

TPictureExport TPicturePreview::Exporting(const std::string& path, const TPalette& colours) const {
  return {.Picture = Shown,
          .Images = Images,
          .Colours = colours,
          .Dithering = Dithering,
          .View = View,
          .Path = path};
}

std::string TPicturePreview::MachineTilesText() {
  constexpr long long CountedAtOnce = 1 << 21;
  const TMachine* machine = View.Matched();
  const TTileFormat* format = machine ? FindTileFormat(*machine) : nullptr;
  if (!Shown || !format) return {};
  // Widened before multiplying, so large sides cannot overflow an int. The limit is 2,097,152
  // pixels: 1448 x 1448 is counted, 1449 x 1449 is not.
  if (static_cast<long long>(Shown->Width) * Shown->Height > CountedAtOnce) {
    return "tiles not counted past 2 megapixels, which would hold the window up: Export for the "
           "machine counts them";
  }
  if (RemapsBeside() && !EntriesCurrent()) return Counted;  // counted when they are found
  // Called before Finds is compared, since it may remap and move it.
  const std::vector<std::uint8_t>& entries = Entries();
  if (CountedFor && CountedFor->first == Finds && CountedFor->second == View) return Counted;
  CountRefused = false;
  try {
    Counted = TileCountText(CutTiles(entries, Shown->Width, Shown->Height, View.Banks, *format, {}),
                            *format);
  } catch (const EFormatError& error) {
    Counted = error.what();
    CountRefused = true;
  }
  // Recorded after a refusal too, so that a picture that cannot be cut is not tried again at each
  // call.
  CountedFor = std::pair{Finds, View};
  return Counted;
}
