/*
 * Keeps the steps in one deque split by the cursor Done: Undo moves it down and returns Before,
 * Redo moves it up and returns After, and neither removes a step. UndoView and RedoView read the
 * step at the cursor without moving it, so they must be called before Undo or Redo.
 */
#include "core/undo_history.h"

#include <utility>

void TUndoHistory::Record(const std::string& name, const TPalette& before, const TPalette& after) {
  if (before == after) return;
  Push({name, before, after});
}

void TUndoHistory::Record(const std::string& name, const TPalette& before, const TPalette& after,
                          const TMachineView& viewBefore, const TMachineView& viewAfter) {
  if (before == after && viewBefore == viewAfter) return;
  Push({name, before, after, viewBefore, viewAfter});
}

void TUndoHistory::Push(TStep step) {
  Steps.erase(Steps.begin() + static_cast<std::ptrdiff_t>(Done), Steps.end());
  Steps.push_back(std::move(step));
  // Dropping the oldest step shifts the indexes, so Done is taken from the size afterwards,
  // leaving the new step next to undo.
  if (Steps.size() > Capacity) Steps.pop_front();
  Done = Steps.size();
}

void TUndoHistory::Clear() {
  Steps.clear();
  Done = 0;
}

std::string TUndoHistory::UndoName() const {
  return CanUndo() ? Steps[Done - 1].Name : std::string();
}

std::string TUndoHistory::RedoName() const {
  return CanRedo() ? Steps[Done].Name : std::string();
}

std::optional<TPalette> TUndoHistory::Undo() {
  if (!CanUndo()) return std::nullopt;
  return Steps[--Done].Before;
}

std::optional<TPalette> TUndoHistory::Redo() {
  if (!CanRedo()) return std::nullopt;
  return Steps[Done++].After;
}

std::optional<TMachineView> TUndoHistory::UndoView() const {
  return CanUndo() ? Steps[Done - 1].ViewBefore : std::nullopt;
}

std::optional<TMachineView> TUndoHistory::RedoView() const {
  return CanRedo() ? Steps[Done].ViewAfter : std::nullopt;
}
