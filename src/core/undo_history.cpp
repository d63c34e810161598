/*
 * Undo and Redo move the cursor Done along the stored steps and hand back a palette, leaving its
 * use to the caller.
 */
#include "core/undo_history.h"

void TUndoHistory::Record(const std::string& name, const TPalette& before, const TPalette& after) {
  if (before == after) return;
  Steps.erase(Steps.begin() + static_cast<std::ptrdiff_t>(Done), Steps.end());
  Steps.push_back({name, before, after});
  if (Steps.size() > Capacity) Steps.pop_front();
  // Set after the trimming: a 4,097th step drops the oldest, so Done ends at 4,096 and not one
  // past it.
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
