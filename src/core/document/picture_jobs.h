// The slow picture work, each a job of one shape: its inputs owned (the picture shared, read
// only, with the preview, so that nothing the window does meanwhile can change or free it),
// Run(stop) on any thread, which throws ECancelled once stop asks and leaves the inputs as
// they were, and its result, which the document takes afterwards (core/document/
// palette_document.h offers each job and takes what it found).
#pragma once

#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "core/image.h"
#include "core/machine_view.h"
#include "core/picture/remap.h"

// Reading and remapping a picture for the preview, under the colours it will be shown in;
// Run throws EFormatError naming the file.
struct TPictureOpening {
  std::string Path;
  TImageCodec Images;
  TPalette Colours{};
  TDither Dithering = TDither::None;
  TMachineView View;  // the banks and tiles it is drawn in
  // The result: the picture, and its entries unless it shows its own indices.
  TPicture Opened = {};
  std::vector<std::uint8_t> Entries = {};
  void Run(std::stop_token stop);
};

// Palette from picture: the colours that represent the picture best as the file's encoding
// holds them, darkest first. When the picture has fewer colours than entries, the entries
// past them keep theirs, and the note says so. An indexed picture's pixels keep showing the
// entries of their indices, so its best colours are its own table's: each entry takes the
// colour of its index there.
struct TPicturePalette {
  std::shared_ptr<const TPicture> Picture;
  // The ticked entries: without banks those that take colours; with banks, each locks its
  // bank.
  std::vector<int> Entries;
  TMachineView View;      // the encoding of the colours, the banks and tiles they fit
  TPalette Working = {};  // the working palette, which the preview draws once it takes them
  TDither Dithering = TDither::None;
  // The result: each entry that changes, with its new colour, and what the user is told; and
  // the picture drawn in the colours the preview then shows, so that taking the colours
  // remaps nothing on the window's thread (no entries: its own indices).
  std::vector<std::pair<int, TColor>> Takes = {};
  std::string Note = {};
  // What the preview says of the picture rather than a box: tiles whose colours do not fit,
  // entries past the banks that keep their colours.
  std::string PreviewNote = {};
  TPalette Colours = {};
  std::vector<std::uint8_t> Drawn = {};
  void Run(std::stop_token stop);
  // The entries a Palette from picture takes: the ticked ones (all without banks when none
  // is); with banks, one entry of each locked bank besides, which keeps it as a tick would.
  static std::vector<int> EntriesFor(std::vector<int> ticked, const TBankLayout& banks,
                                     const std::function<bool(int bank)>& locked);

 private:
  void Choose(std::stop_token stop);
  void RunBanks(std::stop_token stop);
  void DrawTaken(std::stop_token stop);
};

// Export picture: the picture as an indexed PNG of the colours, written to Path.
struct TPictureExport {
  std::shared_ptr<const TPicture> Picture;
  TImageCodec Images;
  TPalette Colours;
  TDither Dithering = TDither::None;
  TMachineView View;  // the banks and tiles it is drawn in
  std::string Path;
  void Run(std::stop_token stop);
};

// File/Export for the machine: the picture as the preview draws it, cut into what the view's
// machine loads (core/tiles/machine_tiles.h) and written to MachineExportPaths(Tiles): each
// file whole or not at all, none written when any cannot be made. Run throws EFormatError
// saying why it cannot.
struct TMachineExport {
  std::shared_ptr<const TPicture> Picture;
  TPalette Colours;  // as the preview shows them
  TPalette Palette;  // the working palette, whose words go to the palette file
  TDither Dithering = TDither::None;
  TMachineView View;
  std::string Tiles;  // the tiles' file; the others beside it (MachineExportPaths)
  // The result: "884 tiles of 1,024".
  std::string Count = {};
  void Run(std::stop_token stop);
};

// The preview's picture remapped with another dithering.
struct TPictureDithering {
  std::shared_ptr<const TPicture> Picture;
  TPalette Colours;
  TDither Dithering = TDither::None;
  TMachineView View;  // the banks and tiles it is drawn in
  // The result: the entry of each pixel.
  std::vector<std::uint8_t> Entries = {};
  void Run(std::stop_token stop);
};
