// The steps of undo and redo: each step is a named change of the working palette, kept as
// the palette before and after it, and, for a step that converted the palette into other
// words, the views before and after it, which its undo and redo set again with the colours.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

#include "core/machine_view.h"
#include "core/palette_entry.h"

class TUndoHistory {
 public:
  // Two palettes a step, 2 KiB: the oldest steps go beyond this many.
  static constexpr std::size_t Capacity = 4096;

  // A change that changed nothing is no step. A new step drops what could be redone.
  void Record(const std::string& name, const TPalette& before, const TPalette& after);
  // A step into other words: a step even when no colour changed.
  void Record(const std::string& name, const TPalette& before, const TPalette& after,
              const TMachineView& viewBefore, const TMachineView& viewAfter);
  void Clear();

  bool CanUndo() const { return Done > 0; }
  bool CanRedo() const { return Done < Steps.size(); }
  // The name of the step the next Undo or Redo takes back or does again; empty for none.
  std::string UndoName() const;
  std::string RedoName() const;
  // The palette after taking back the last step, or doing the next one again.
  std::optional<TPalette> Undo();
  std::optional<TPalette> Redo();
  // The view the next Undo or Redo sets with its palette: only a step into other words has one.
  std::optional<TMachineView> UndoView() const;
  std::optional<TMachineView> RedoView() const;

 private:
  struct TStep {
    std::string Name;
    TPalette Before;
    TPalette After;
    std::optional<TMachineView> ViewBefore = std::nullopt;
    std::optional<TMachineView> ViewAfter = std::nullopt;
  };
  void Push(TStep step);
  std::deque<TStep> Steps;
  std::size_t Done = 0;  // steps before this one are done, those from it on undone
};
