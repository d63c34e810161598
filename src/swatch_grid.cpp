/*
 * Paints the palette's entries onto the image's canvas, with Bordered remembering which cells
 * carry a highlight outline. PaletteDrawn fills cells whole, which wipes their outlines, so
 * Highlighted has to run after it for the ticks to show again. Both end with MarkBanks, because
 * their painting covers the bank lines, and with NameFocusedSwatch, so that the accessible text
 * matches what is drawn.
 */
#include "swatch_grid.h"

#include "core/numbers.h"
#include "core/palette_view.h"

namespace {

constexpr TColor HighlightPen = 0x0022AABB;
constexpr TColor BankBoundDark = 0x00000000;
constexpr TColor BankBoundLight = 0x00FFFFFF;

}  // namespace

void TSwatchGrid::Clear() {
  Image->Canvas().Brush.Color = Cream;
  Image->Canvas().FillRect({0, 0, Image->Width(), Image->Height()});
}

void TSwatchGrid::PaletteDrawn(const TEntrySet& changed) {
  TCanvas& canvas = Image->Canvas();
  // Bordered cells are repainted even when their colour is the same: Bordered is reset below, and
  // an outline left on screen would then be unknown to Highlighted, which could not remove it.
  const TEntrySet repaint = changed | Bordered;
  for (int i = 0; i < PaletteSize; ++i) {
    if (!repaint[i]) continue;
    canvas.Brush.Color = Document.SwatchColour(i);
    canvas.FillRect(CellRect(i));
  }
  Bordered.reset();
  MarkBanks(repaint);
  NameFocusedSwatch();
}

void TSwatchGrid::Highlighted() {
  const TTicks& ticks = Document.Ticks();
  TCanvas& canvas = Image->Canvas();
  canvas.Pen.Width = 1;
  TEntrySet repainted;
  for (int i = 0; i < PaletteSize; ++i) {
    if (!ticks[i] && !Bordered[i]) continue;
    const TRect cell = CellRect(i);
    canvas.Brush.Color = Document.SwatchColour(i);
    // A cell that has lost its tick is outlined in its own colour, which paints over the old
    // border.
    canvas.Pen.Color = ticks[i] ? HighlightPen : Document.SwatchColour(i);
    canvas.Rectangle(cell.Left, cell.Top, cell.Right, cell.Bottom);
    Bordered[i] = ticks[i];
    repainted[i] = true;
  }
  MarkBanks(repainted);
  NameFocusedSwatch();
}

void TSwatchGrid::MarkBanks(const TEntrySet& cells) {
  const TBankLayout& layout = Document.Banks();
  if (layout.None() || !Document.PaletteShown()) return;
  TCanvas& canvas = Image->Canvas();
  const auto bar = [&canvas](int left, int top, int right, int bottom, TColor colour) {
    canvas.Brush.Color = colour;
    canvas.FillRect({left, top, right, bottom});
  };
  for (int i = 0; i < PaletteSize; ++i) {
    if (!cells[i] || !layout.BankOf(i)) continue;
    const TRect cell = CellRect(i);
    const int inBank = layout.PlaceInBank(i);
    if (inBank == 0) {  // the bank's first cell: a bound on its left
      bar(cell.Left, cell.Top, cell.Left + 1, cell.Bottom, BankBoundDark);
      bar(cell.Left + 1, cell.Top, cell.Left + 2, cell.Bottom, BankBoundLight);
    }
    // With 32 cells a row, a bank of 64 colours gets this line over its places 0 to 31, its first
    // row. Banks of 16 share a row and have only the bound on their left.
    if (layout.Colours > CellsPerRow && inBank < CellsPerRow) {  // banks of whole rows
      bar(cell.Left, cell.Top, cell.Right, cell.Top + 1, BankBoundDark);
      bar(cell.Left, cell.Top + 1, cell.Right, cell.Top + 2, BankBoundLight);
    }
    // BankOf can be dereferenced here because cells outside the banks were skipped at the top of
    // the loop.
    if (Document.BankLocked(*layout.BankOf(i))) {  // a locked bank: a band along each foot
      bar(cell.Left, cell.Bottom - 2, cell.Right, cell.Bottom - 1, BankBoundDark);
      bar(cell.Left, cell.Bottom - 1, cell.Right, cell.Bottom, BankBoundLight);
    }
  }
}

void TSwatchGrid::FocusChanged() {
  const int entry = Document.FocusedEntry();
  Image->SetFocusFrame(Document.PaletteShown() ? std::optional(CellRect(entry)) : std::nullopt);
  NameFocusedSwatch();
}

void TSwatchGrid::NameFocusedSwatch() {
  const int entry = Document.FocusedEntry();
  std::string name = "Palette entry #" + IntToStr(entry);
  if (Document.PaletteShown()) {
    name += ", " + ChannelsText(Document.Shown()[entry]) +
            (Document.Ticks()[entry] ? ", ticked" : ", not ticked");
  }
  Image->SetAccessibleName(name);
}
