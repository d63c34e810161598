// What the palette document tells a window, in the order it happens.
#pragma once

#include "core/document/document_commands.h"

class TDocumentObserver {
 public:
  virtual ~TDocumentObserver() = default;
  // A file was read: the swatch image is cleared before the palette is drawn.
  virtual void Cleared() {}
  // Shown() was drawn: the list lines and swatches of the changed entries are new, and every
  // tick and highlight border is gone.
  virtual void PaletteDrawn(const TEntrySet& changed) = 0;
  // A command set the ticks: the list's marks follow. The highlight pass may come after.
  virtual void TicksChanged() = 0;
  // The highlight pass: ticked swatches get a border, the others none.
  virtual void Highlighted() = 0;
  // Which commands are enabled, or a caption, changed.
  virtual void CommandsChanged() = 0;
  // The path, the caption or the title changed.
  virtual void NameChanged() = 0;
  virtual void FocusChanged() = 0;
  // The palette compared with, the encoding or the threshold changed.
  virtual void ComparisonChanged() {}
  // The preview's picture or its dithering changed, or it was closed.
  virtual void PictureChanged() {}
};
