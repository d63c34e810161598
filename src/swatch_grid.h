// The swatch grid of the main window: 32 x 8 cells, each painted in the colour its entry
// shows, a border of the highlight colour around each ticked one, the banks' bounds and
// locks along their cells, and the keyboard's focus frame. It paints what the document says
// and only the cells that changed.
#pragma once

#include <bitset>

#include "core/document/palette_document.h"
#include "framework/image.h"

class TSwatchGrid {
 public:
  // The background of the swatch image and the list.
  static constexpr TColor Cream = 0xF0FBFF;

  TSwatchGrid(TImage* image, const TPaletteDocument& document) : Image(image), Document(document) {}

  // A file was read: the whole image goes cream, the strips beside the grid included.
  void Clear();
  // The swatches whose colour changed are repainted, and those whose highlight border goes.
  void PaletteDrawn(const TEntrySet& changed);
  // Ticked swatches get a border of the highlight colour around the colour on screen; the
  // others lose theirs.
  void Highlighted();
  // The focus frame and the grid's name for assistive tools follow the keyboard's entry.
  void FocusChanged();
  // What assistive tools read of the grid: the keyboard's entry, its colour and its tick.
  void NameFocusedSwatch();

 private:
  // Bank bounds on the swatches: a dark and a light line along the first cells of each bank.
  void MarkBanks(const TEntrySet& cells);

  TImage* Image;
  const TPaletteDocument& Document;
  // Swatches that carry a highlight border now: a redraw repaints them with the changed ones.
  std::bitset<PaletteSize> Bordered;
};
