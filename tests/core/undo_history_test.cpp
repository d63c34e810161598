// The undo history as a table of steps: what it can undo and redo, and the name of the
// step it would undo.
#include "core/undo_history.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Runs each row's steps on a fresh TUndoHistory and compares what it can undo, what it can redo
// and the step's name with the row's values. The rows share the palettes but no history, so their
// order does not matter.
const TColor Red = 0x0000FF;

TEST(UndoHistory, RecordsRealChangesDropsRedoOnANewStepAndKeepsTheNewestSteps) {
  // b differs from a in entry 0 and c from b in entry 1, so of the pairs recorded below only a
  // with a is no change.
  TPalette a{};
  TPalette b{};
  b[0] = Red;
  TPalette c = b;
  c[1] = Red;
  struct TCase {
    const char* Name;
    std::function<void(TUndoHistory&)> Steps;
    bool CanUndo, CanRedo;
    std::string UndoName;
  };
  const std::vector<TCase> cases = {
      {"a change that changes nothing", [&](auto& h) { h.Record("x", a, a); }, false, false, ""},
      {"one step", [&](auto& h) { h.Record("x", a, b); }, true, false, "x"},
      {"undone",
       [&](auto& h) {
         h.Record("x", a, b);
         h.Undo();
       },
       false, true, ""},
      {"a new step drops redo",
       [&](auto& h) {
         h.Record("x", a, b);
         h.Record("y", b, c);
         h.Undo();
         h.Record("z", b, a);
       },
       true, false, "z"},
      {"capacity",
       [&](auto& h) {
         // Each record goes from a to b, so all Capacity + 3 of them are real changes, yet only
         // Capacity can be undone.
         for (std::size_t i = 0; i < TUndoHistory::Capacity + 3; ++i) h.Record("s", a, b);
         std::size_t undone = 0;
         while (h.Undo()) ++undone;
         EXPECT_EQ(undone, TUndoHistory::Capacity);
       },
       false, true, ""},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.Name);
    TUndoHistory history;
    t.Steps(history);
    EXPECT_EQ(history.CanUndo(), t.CanUndo);
    EXPECT_EQ(history.CanRedo(), t.CanRedo);
    EXPECT_EQ(history.UndoName(), t.UndoName);
  }
}

}  // namespace
