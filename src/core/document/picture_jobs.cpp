#include "core/document/picture_jobs.h"

#include <numeric>

#include "core/cancel.h"
#include "core/file_set.h"
#include "core/images/picture_file.h"
#include "core/numbers.h"
#include "core/path_names.h"
#include "core/picture/bank_quantize.h"
#include "core/picture/quantize.h"
#include "core/picture/remap.h"
#include "core/safe_write.h"
#include "core/tiles/machine_tiles.h"

void TPictureOpening::Run(std::stop_token stop) {
  Opened = ReadPictureFile(Path, Images);
  // Reading takes no stop, so a cancel that came during it is noticed here, before the remap
  // starts.
  StopIfAsked(stop);
  // With banks even an indexed picture is remapped, since its own indices need not keep each tile
  // within one bank.
  if (!Opened.Indexed() || !View.Banks.None()) {
    Entries = RemapTiles(Opened, Colours, View.Banks, View.Tile, Dithering, stop);
  }
}

void TPictureDithering::Run(std::stop_token stop) {
  if (!Picture->Indexed() || !View.Banks.None()) {
    Entries = RemapTiles(*Picture, Colours, View.Banks, View.Tile, Dithering, stop);
  }
}

std::vector<int> TPicturePalette::EntriesFor(std::vector<int> ticked, const TBankLayout& banks,
                                             const std::function<bool(int bank)>& locked) {
  // With banks an empty list stays empty: an entry here locks its bank, so listing all 256 would
  // leave no bank to fit.
  if (ticked.empty() && banks.None()) {
    ticked.resize(PaletteSize);
    std::iota(ticked.begin(), ticked.end(), 0);
  }
  for (int bank = 0; bank < banks.Banks && !banks.None(); ++bank) {
    // This may repeat an entry already ticked, which is harmless: RunBanks only sets its bank's
    // flag again.
    if (locked(bank)) ticked.push_back(banks.FirstEntry(bank));
  }
  return ticked;
}

void TPicturePalette::Run(std::stop_token stop) {
  Choose(stop);
  DrawTaken(stop);
}

// The preview shows the working palette as drawn (as the file holds it where file colours
// are shown), at the view's levels.
void TPicturePalette::DrawTaken(std::stop_token stop) {
  TPalette drawn = Working;
  for (const auto& [entry, colour] : Takes) drawn[static_cast<std::size_t>(entry)] = colour;
  // The encoding's rounding comes before the view's levels, so the pixels are matched to the
  // colours the preview will show.
  if (View.FileColours) drawn = FileColours(drawn, View.Encoding);
  Colours = View.Shown(drawn);
  Drawn.clear();
  if (!Picture->Indexed() || !View.Banks.None()) {
    Drawn = RemapTiles(*Picture, Colours, View.Banks, View.Tile, Dithering, stop);
  }
}

void TPicturePalette::Choose(std::stop_token stop) {
  Takes.clear();
  Note.clear();
  if (!View.Banks.None()) {
    RunBanks(stop);
    return;
  }
  if (Picture->Indexed()) {
    // Its pixels keep showing the entries of their indices: each entry takes its index's
    // colour in the picture's table.
    const std::vector<TColor>& table = Picture->ColourTable;
    for (const int e : Entries) {
      if (static_cast<std::size_t>(e) < table.size())
        Takes.emplace_back(e, EncodedColor(table[e], View.Encoding));
    }
    return;
  }
  const std::vector<TColor> colours = QuantizeColours(
      Picture->Pixels, static_cast<int>(Entries.size()), {View.Encoding, View.Levels}, stop);
  for (std::size_t k = 0; k < colours.size(); ++k) Takes.emplace_back(Entries[k], colours[k]);
  if (colours.size() >= Entries.size()) return;
  Note = "The picture has " + IntToStr(static_cast<long long>(colours.size())) +
         " colours, fewer than the " + IntToStr(static_cast<long long>(Entries.size())) +
         " entries: they take the first ones, darkest first, and the rest keep their colours.";
}

// With banks, a bank with a ticked entry is locked: the others are fitted around it, so art
// added later never moves colours that other art already uses.
void TPicturePalette::RunBanks(std::stop_token stop) {
  const TPalette current = FileColours(Working, View.Encoding);  // as the file holds them
  const TBankLayout& layout = View.Banks;
  std::vector<bool> locked(static_cast<std::size_t>(layout.Banks), false);
  for (const int e : Entries) {
    if (const std::optional<int> bank = layout.BankOf(e))
      locked[static_cast<std::size_t>(*bank)] = true;
  }
  const TBankColours banks = QuantizeBanks(*Picture, View.Tile, layout,
                                           {View.Encoding, View.Levels}, current, locked, stop);
  const TPalette placed = PlaceBanks(current, banks, layout);
  for (int e = 0; e < PaletteSize; ++e) {
    if (placed[static_cast<std::size_t>(e)] != current[static_cast<std::size_t>(e)])
      Takes.emplace_back(e, placed[static_cast<std::size_t>(e)]);
  }
  if (!banks.Packed) {
    PreviewNote = "The tiles' colours do not fit in " + BankLayoutTitle(layout) +
                  ": each tile is drawn with the nearest colours of its bank.";
  }
  // A machine of fewer entries than a palette: those past its banks keep what an earlier
  // palette or machine left there, which the user is to hear of.
  const int end = layout.First + layout.Banks * layout.Colours;
  const auto kept = [&](int e) { return Working[static_cast<std::size_t>(e)] != 0; };
  std::string outside;
  for (const auto& [from, to] : {std::pair{0, layout.First}, std::pair{end, PaletteSize}}) {
    bool any = false;
    for (int e = from; e < to; ++e) any = any || kept(e);
    if (any)
      outside +=
          (outside.empty() ? "" : " and ") + std::to_string(from) + " to " + std::to_string(to - 1);
  }
  if (!outside.empty()) {
    PreviewNote += (PreviewNote.empty() ? "" : " ") + std::string("Entries ") + outside +
                   " lie outside the banks and keep their colours.";
  }
}

void TPictureExport::Run(std::stop_token stop) {
  const std::vector<std::uint8_t> entries =
      PixelEntries(*Picture, Colours, View.Banks, View.Tile, Dithering, stop);
  std::vector<std::uint8_t> png =
      Images.WriteIndexedPng(Picture->Width, Picture->Height, entries, Colours);
  StopIfAsked(stop);
  WriteFileSafely(Path, png);
}

void TMachineExport::Run(std::stop_token stop) {
  const TTileFormat& format = TileFormatOf(*View.Matched());
  const std::vector<std::uint8_t> entries =
      PixelEntries(*Picture, Colours, View.Banks, View.Tile, Dithering, stop);
  const TMachineTiles tiles =
      CutTiles(entries, Picture->Width, Picture->Height, View.Banks, format, {});
  std::vector<std::vector<std::uint8_t>> files = {TileBytes(tiles, format),
                                                  MapBytes(tiles, format)};
  if (format.Kind == TTileMachine::Gbc) files.push_back(AttributeBytes(tiles, format));
  files.push_back(PaletteBytes(Palette, View.Banks, View.Encoding));
  StopIfAsked(stop);
  const std::vector<std::string> paths = MachineExportPaths(Tiles, format);
  // All together or none; a message names the file by its name, as the window lists them.
  std::vector<TSetFile> set;
  for (std::size_t k = 0; k < paths.size(); ++k) {
    set.push_back({paths[k], std::move(files[k]), ExtractName(paths[k])});
  }
  WriteFileSet(set);
  Count = TileCountText(tiles, format);
}
