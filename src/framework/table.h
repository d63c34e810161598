// A table of text cells in columns with headings, each cell with an optional background
// colour (a swatch), rows that can be hidden; and a check box.
#pragma once

#include <string>
#include <vector>

#include "core/color.h"
#include "framework/controls.h"

class QTableWidget;
class QCheckBox;

class TTable : public TControl {
 public:
  TTable(TWinControl* parent, TBounds bounds, const std::vector<std::string>& headings);
  void SetRowCount(int rows);
  int RowCount() const;
  void SetCell(int row, int column, const std::string& text);
  std::string Cell(int row, int column) const;
  void SetCellColor(int row, int column, TColor color);
  TColor CellColor(int row, int column) const;
  void SetRowHidden(int row, bool hidden);
  bool RowHidden(int row) const;

 private:
  QTableWidget* Table;
};

class TCheckBox : public TControl {
 public:
  TCheckBox(TWinControl* parent, const std::string& caption, TBounds bounds);
  bool Checked() const;
  void SetChecked(bool checked);
  // The user changed the tick.
  TNotifyEvent OnClick;

 private:
  QCheckBox* Box;
};
