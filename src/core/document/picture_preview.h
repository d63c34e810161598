// The Image preview's picture: the picture and its file, the dithering, the colours it is
// drawn in (the palette last drawn as the file holds it, which the document hands it at each
// redraw) and the view's banks, tiles and vision, and the entry each pixel shows. An indexed
// picture's pixels show the entries of their indices; any other picture's the entry nearest
// to each pixel in OKLab, dithered as chosen. The entries, and the entries no pixel uses, are
// kept for the colours and dithering they were found for, so an edit of colours costs a
// remap only when the colours the picture is shown in change. The slow work on it is offered
// as jobs (core/document/picture_jobs.h) that read nothing of the preview while they run.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/document/picture_jobs.h"
#include "core/machine_view.h"
#include "core/picture/remap.h"

class TPicturePreview {
 public:
  // Pictures are read through the window layer's image library.
  explicit TPicturePreview(TImageCodec images = {}) : Images(std::move(images)) {}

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
  // colours tile by tile. Its vision is how the swatches beside the picture are seen.
  void SetView(const TMachineView& view);
  // The colour each entry shows in the preview.
  void SetColours(const TPalette& colours) { Drawn = colours; }
  const TPalette& Colours() const { return Drawn; }
  // The colours as the view's colour vision sees them.
  TPalette SwatchColours() const;

  // The entry of each pixel, row by row, under the colours.
  const std::vector<std::uint8_t>& Entries();
  // Counts the times the entries were found anew: a view that shows them redraws its pixels
  // only when this moved.
  std::uint64_t EntriesFound() const { return Finds; }
  // The entry a pixel shows; nothing outside the picture.
  std::optional<int> PixelEntry(int x, int y);
  // What the view's machine would load of the picture as drawn: "884 tiles of 1,024", or
  // why it cannot ("the picture takes 1,100 tiles, more than ..."); nothing where the machine
  // has no tiles, or for a picture past two megapixels, whose count would hold the window up.
  std::string MachineTilesText();
  // Whether the last count, of the picture as drawn now, found that the machine cannot load it.
  bool MachineTilesRefused() const {
    return CountRefused && CountedFor && CountedFor->first == Finds && CountedFor->second == View;
  }
  // The entries no pixel uses under colours (the working palette's, which a channel preview
  // on screen may not be).
  std::array<bool, PaletteSize> Unused(const TPalette& colours);

  // The jobs, made from what the preview shows now, and the steps that take their results.
  // Reading and remapping a picture, under the colours it will be shown in; its Run throws
  // EFormatError naming the file.
  TPictureOpening Opening(const std::string& path, const TPalette& colours) const;
  void TakeOpened(TPictureOpening&& opening);
  // A remap run beside the window for what the preview showed when it began: its entries are
  // kept only while the picture, colours, dithering and tiles are still those. False when not.
  bool TakeRemap(TPictureDithering&& remap);
  // Entries found elsewhere for picture in colours (which the preview is to show from now
  // on), the dithering and the view: kept while those are the preview's.
  void TakeEntries(const std::shared_ptr<const TPicture>& picture, const TPalette& colours,
                   TDither dither, const TMachineView& view, std::vector<std::uint8_t> entries) {
    if (picture != Shown || entries.empty()) return;
    SetColours(colours);
    KeepEntries(colours, dither, view, std::move(entries));
  }
  // Whether the window remaps the picture beside its thread, showing the entries found last
  // until then: any picture whose pixels are not their own indices. Only the core's own
  // callers, which have no loop to wait in, find them at once through Entries().
  bool RemapsBeside() const { return Shown && !OwnIndices(); }
  // The remap of the colours and dithering shown, to run beside the window; nothing when
  // the entries are found already.
  std::optional<TPictureDithering> Remapping() const {
    if (!Shown || EntriesCurrent()) return std::nullopt;
    return TPictureDithering{
        .Picture = Shown, .Colours = Drawn, .Dithering = Dithering, .View = View};
  }
  // The entries found last, whatever colours they were found for: what the picture shows
  // while its remap runs beside the window; found at once only when none are found yet.
  const std::vector<std::uint8_t>& ShownEntries() {
    if (!RemapsBeside() || EntriesCurrent() || Remapped.empty()) return Entries();
    return Remapped;
  }
  // The entry a pixel shows now, in ShownEntries(); nothing outside the picture.
  std::optional<int> ShownPixelEntry(int x, int y) {
    if (!Shown || x < 0 || y < 0 || x >= Shown->Width || y >= Shown->Height) return std::nullopt;
    return ShownEntries()[static_cast<std::size_t>(y) * Shown->Width + x];
  }
  // Whether the entries of the colours shown are found, so that Entries() costs nothing.
  bool EntriesCurrent() const {
    return Shown && (OwnIndices() || RemappedFor == std::pair{Drawn, Dithering});
  }
  // The picture as an indexed PNG of colours, written to path.
  TPictureExport Exporting(const std::string& path, const TPalette& colours) const;

 private:
  // Entries found elsewhere (on another thread) for colours, the dithering and the view's
  // tiles, kept as if Entries had found them while those are still the preview's.
  void KeepEntries(const TPalette& colours, TDither dither, const TMachineView& view,
                   std::vector<std::uint8_t> entries);
  bool OwnIndices() const { return Shown->Indexed() && View.Banks.None(); }

  TImageCodec Images;
  std::shared_ptr<const TPicture> Shown;
  std::string File;
  TDither Dithering = TDither::None;
  TMachineView View;
  TPalette Drawn{};
  // The entries of a picture that is not indexed, for the colours and dithering in the key.
  std::optional<std::pair<TPalette, TDither>> RemappedFor;
  std::vector<std::uint8_t> Remapped;
  std::uint64_t Finds = 0;
  // The machine's tiles counted, for the entries found and the view they were counted in.
  std::optional<std::pair<std::uint64_t, TMachineView>> CountedFor;
  std::string Counted;
  bool CountRefused = false;
  // The entries no pixel uses, for the entries above (an indexed picture's once).
  std::optional<std::array<bool, PaletteSize>> UnusedKept;
};
