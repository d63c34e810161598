/*
 * Shows a list of lines with tick boxes, in columns, through a Qt list view and a model that holds
 * the texts and ticks. Calls on TCheckListBox check the index, then go to the model, which changes
 * its data and tells the view which rows to draw again. A tick by the user comes the other way,
 * from the view through setData to OnClickCheck. Ticks set by the program take SetTicked or
 * SetTicks and so do not raise OnClickCheck.
 */
#include "framework/check_list.h"

#include <QListView>

#include <algorithm>
#include <utility>

#include "core/numbers.h"
#include "framework/check_list_model.h"
#include "framework/dispatch.h"
#include "framework/qt_colors.h"
#include "framework/qt_link.h"

int QtSide::CheckListModel::rowCount(const QModelIndex& parent) const {
  // The list is flat: Qt asks with a valid parent for the children of a line, and there are none.
  return parent.isValid() ? 0 : Count();
}

QVariant QtSide::CheckListModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
    return {};
  }
  switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      return Lines[index.row()];
    case Qt::CheckStateRole:
      return Ticks[index.row()] ? Qt::Checked : Qt::Unchecked;
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
      // Hints are not stored; each is asked for when the view wants it.
      return LineHint ? LineHint(index.row()) : QVariant();
    default:
      return {};
  }
}

bool QtSide::CheckListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole ||
      !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
    return false;
  }
  const bool ticked = value.value<Qt::CheckState>() == Qt::Checked;
  if (Ticks[index.row()] != ticked) {
    Ticks[index.row()] = ticked;
    ReportChanged(index.row(), index.row(), {Qt::CheckStateRole});
  }
  // Only the view calls setData: it is the user ticking or clearing a line.
  if (OnUserCheck) OnUserCheck();
  return true;
}

Qt::ItemFlags QtSide::CheckListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
         Qt::ItemNeverHasChildren;
}

void QtSide::CheckListModel::Assign(std::vector<QString> lines) {
  if (lines.size() != Lines.size()) {
    // With another number of lines the model is reset, which also makes the view forget its
    // current line. Rewriting in place below keeps it. Both ways end with every tick cleared.
    beginResetModel();
    Lines = std::move(lines);
    Ticks.assign(Lines.size(), false);
    endResetModel();
    return;
  }
  // The same number of lines: rewrite in place, and tell the view which span changed.
  int first = Count();
  // With first past the end and last at -1 the span is empty, and ReportChanged stays silent if
  // nothing differs.
  int last = -1;
  for (int i = 0; i < Count(); ++i) {
    if (Lines[i] == lines[i] && !Ticks[i]) continue;
    Lines[i] = std::move(lines[i]);
    Ticks[i] = false;
    first = std::min(first, i);
    last = i;
  }
  ReportChanged(first, last, {Qt::DisplayRole, Qt::AccessibleTextRole, Qt::CheckStateRole});
}

void QtSide::CheckListModel::SetTicked(int row, bool ticked) {
  // The row is not checked here; TCheckListBox does so before it calls.
  if (Ticks[row] == ticked) return;
  Ticks[row] = ticked;
  ReportChanged(row, row, {Qt::CheckStateRole});
}

void QtSide::CheckListModel::SetTicks(std::span<const bool> ticks) {
  int first = Count();
  int last = -1;
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    if (Ticks[i] == ticks[i]) continue;
    Ticks[i] = ticks[i];
    first = std::min(first, static_cast<int>(i));
    last = static_cast<int>(i);
  }
  ReportChanged(first, last, {Qt::CheckStateRole});
}

void QtSide::CheckListModel::ReportChanged(int first, int last, const QList<int>& roles) {
  if (first <= last) emit dataChanged(index(first), index(last), roles);
}

TCheckListBox::TCheckListBox(TWinControl* parent, TBounds bounds)
    : TControl(new QListView(QtSide::Access::Of(parent))),
      View(static_cast<QListView*>(Widget)),
      Model(new QtSide::CheckListModel(View)) {
  View->setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
  View->setModel(Model);
  View->setFlow(QListView::TopToBottom);
  // With the flow top to bottom, wrapping fills one column down before it starts the next.
  View->setWrapping(true);
  View->setResizeMode(QListView::Adjust);
  View->setUniformItemSizes(true);
  View->setSelectionMode(QAbstractItemView::SingleSelection);
  View->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  View->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Model->OnUserCheck = [this] { Dispatch(OnClickCheck); };
  // Dispatch keeps an error in the hint handler from passing through Qt's code; the hint then
  // stays empty.
  Model->LineHint = [this](int row) {
    std::string hint;
    Dispatch([&] {
      if (OnLineHint) hint = OnLineHint(row);
    });
    return QString::fromStdString(hint);
  };
}

void TCheckListBox::SetColor(TColor color) {
  QPalette colors = View->palette();
  colors.setColor(QPalette::Base, ToQColor(color));
  View->setPalette(colors);
}

void TCheckListBox::SetColumns(int columns) {
  Columns = std::max(1, columns);
  // The frame takes room on both sides: a width of 204 with a frame of 2 and 3 columns gives cells
  // (204 - 4) / 3 = 66 wide.
  View->setGridSize(QSize((View->width() - 2 * View->frameWidth()) / Columns, ItemHeight));
}

void TCheckListBox::SetItemHeight(int height) {
  ItemHeight = height;
  // The grid size holds width and height together, so it is set again for the new height to show.
  SetColumns(Columns);
}

void TCheckListBox::SetIntegralHeight() {
  const int frame = 2 * View->frameWidth();
  // Rounds down to whole lines: height 100, frame 2 and lines of 17 give 96 / 17 = 5 lines, and
  // the box becomes 5 * 17 + 4 = 89 high.
  const int lines = (View->height() - frame) / ItemHeight;
  View->resize(View->width(), lines * ItemHeight + frame);
  SetColumns(Columns);
}

int TCheckListBox::Count() const {
  return Model->Count();
}

void TCheckListBox::Assign(const std::vector<std::string>& lines) {
  std::vector<QString> texts;
  texts.reserve(lines.size());
  for (const std::string& line : lines) texts.push_back(QString::fromStdString(line));
  Model->Assign(std::move(texts));
}

std::string TCheckListBox::Item(int index) const {
  CheckIndex(index);
  return Model->Line(index).toStdString();
}

bool TCheckListBox::Checked(int index) const {
  CheckIndex(index);
  return Model->Ticked(index);
}

void TCheckListBox::SetChecked(int index, bool checked) {
  CheckIndex(index);
  Model->SetTicked(index, checked);
}

std::vector<bool> TCheckListBox::Checks() const {
  return Model->AllTicks();
}

void TCheckListBox::SetChecks(std::span<const bool> checks) {
  // Checking the last index covers the rest, so too many ticks throw before one is changed. Fewer
  // ticks than lines leave the later lines as they are.
  if (!checks.empty()) CheckIndex(static_cast<int>(checks.size()) - 1);
  Model->SetTicks(checks);
}

int TCheckListBox::ItemIndex() const {
  return View->currentIndex().isValid() ? View->currentIndex().row() : -1;
}

void TCheckListBox::SetItemIndex(int index) {
  // The -1 that ItemIndex gives for no current line throws here, so a remembered index needs a
  // test before it is put back.
  CheckIndex(index);
  View->setCurrentIndex(Model->index(index));
}

void TCheckListBox::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) {
    throw EListError("List index out of bounds (" + IntToStr(index) + ")");
  }
}
