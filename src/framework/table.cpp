/*
 * Wraps Qt's table and check box. Each constructor creates its Qt widget in the parent's, hands it
 * to TControl and keeps a typed pointer to it for the other methods. A cell gets its item when a
 * text or colour is first written, while reading a cell without one creates nothing.
 */
#include "framework/table.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QTableWidget>

#include "framework/dispatch.h"
#include "framework/qt_colors.h"
#include "framework/qt_link.h"

using QtSide::Place;

TTable::TTable(TWinControl* parent, TBounds bounds, const std::vector<std::string>& headings)
    : TControl(new QTableWidget(QtSide::Access::Of(parent))),
      Table(static_cast<QTableWidget*>(WidgetForTesting())) {
  Place(Table, bounds);
  Table->setColumnCount(static_cast<int>(headings.size()));
  QStringList labels;
  for (const std::string& heading : headings) labels << QString::fromStdString(heading);
  Table->setHorizontalHeaderLabels(labels);
  Table->verticalHeader()->setVisible(false);
  Table->verticalHeader()->setDefaultSectionSize(18);
  Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Table->setSelectionMode(QAbstractItemView::NoSelection);
}

void TTable::SetRowCount(int rows) {
  Table->setRowCount(rows);
}
int TTable::RowCount() const {
  return Table->rowCount();
}

namespace {

// The table takes ownership of the new item in setItem. The row must already exist, so SetRowCount
// comes before any writing.
QTableWidgetItem* ItemAt(QTableWidget* table, int row, int column) {
  QTableWidgetItem* item = table->item(row, column);
  if (item == nullptr) {
    item = new QTableWidgetItem;
    table->setItem(row, column, item);
  }
  return item;
}

}  // namespace

void TTable::SetCell(int row, int column, const std::string& text) {
  ItemAt(Table, row, column)->setText(QString::fromStdString(text));
}
std::string TTable::Cell(int row, int column) const {
  const QTableWidgetItem* item = Table->item(row, column);
  return item != nullptr ? item->text().toStdString() : std::string();
}
void TTable::SetCellColor(int row, int column, TColor color) {
  ItemAt(Table, row, column)->setBackground(ToQColor(color));
}
TColor TTable::CellColor(int row, int column) const {
  const QTableWidgetItem* item = Table->item(row, column);
  // An item with text but no background has Qt's default black brush, so it gives 0 too, the same
  // as a cell painted black.
  return item != nullptr ? FromQRgb(item->background().color().rgb()) : 0;
}
void TTable::SetRowHidden(int row, bool hidden) {
  Table->setRowHidden(row, hidden);
}
bool TTable::RowHidden(int row) const {
  return Table->isRowHidden(row);
}

TCheckBox::TCheckBox(TWinControl* parent, const std::string& caption, TBounds bounds)
    : TControl(new QCheckBox(QString::fromStdString(caption), QtSide::Access::Of(parent))),
      Box(static_cast<QCheckBox*>(WidgetForTesting())) {
  Place(Box, bounds);
  // Qt emits clicked for the user's action but not for setChecked, so SetChecked does not run
  // OnClick. The handler is looked up at each click and can be assigned after construction.
  QObject::connect(Box, &QCheckBox::clicked, Box, [this] { Dispatch(OnClick); });
}
bool TCheckBox::Checked() const {
  return Box->isChecked();
}
void TCheckBox::SetChecked(bool checked) {
  Box->setChecked(checked);
}
