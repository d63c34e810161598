// The steps of undo and redo: each step is a named change of the working palette, kept as
// the palette before and after it.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

#include "core/palette_entry.h"

class TUndoHistory {
 public:
  // Two palettes a step, 2 KiB: the oldest steps go beyond this many.
  static constexpr std::size_t Capacity = 4096;

  // A change that changed nothing is no step. A new step drops what could be redone.
  void Record(const std::string& name, const TPalette& before, const TPalette& after);
  void Clear();

  bool CanUndo() const { return Done > 0; }
  bool CanRedo() const { return Done < Steps.size(); }
  // The name of the step the next Undo or Redo takes back or does again; empty for none.
  std::string UndoName() const;
  std::string RedoName() const;
  // The palette after taking back the last step, or doing the next one again.
  std::optional<TPalette> Undo();
  std::optional<TPalette> Redo();

 private:
  struct TStep {
    std::string Name;
    TPalette Before;
    TPalette After;
  };
  std::deque<TStep> Steps;
  std::size_t Done = 0;  // steps before this one are done, those from it on undone
};
