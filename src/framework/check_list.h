// The list with a check box on every line, laid out in columns.
#pragma once

#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/color.h"
#include "framework/controls.h"

class QListView;

// An index outside a list.
class EListError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace QtSide {
class CheckListModel;
}

// OnClickCheck reports the user's ticks only, never changes made by the program. An index
// outside the list throws EListError "List index out of bounds (%d)".
class TCheckListBox : public TControl {
 public:
  TCheckListBox(TWinControl* parent, TBounds bounds);
  void SetColor(TColor color);
  void SetColumns(int columns);
  void SetItemHeight(int height);
  // Shrinks the list to show whole lines only.
  void SetIntegralHeight();

  int Count() const;
  // Replaces every line by the given texts, all unticked.
  void Assign(const std::vector<std::string>& lines);
  std::string Item(int index) const;
  bool Checked(int index) const;
  void SetChecked(int index, bool checked);
  // The tick of every line, in order.
  std::vector<bool> Checks() const;
  // Ticks line i when checks[i] is true and clears it otherwise, for the first checks.size()
  // lines, in one update of the list.
  void SetChecks(std::span<const bool> checks);
  // The line that has the keyboard's attention; -1 for none.
  int ItemIndex() const;
  void SetItemIndex(int index);

  TNotifyEvent OnClickCheck;
  // The hint of line i, asked for when the pointer rests on it (and by assistive tools).
  std::function<std::string(int index)> OnLineHint;

 private:
  void CheckIndex(int index) const;
  QListView* View;
  QtSide::CheckListModel* Model;
  int Columns = 1;
  int ItemHeight = 13;
};
