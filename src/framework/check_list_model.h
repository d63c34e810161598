// Inside the window layer only: the lines and ticks of a check list, as a Qt item model.
//
// The model is the one record of every line and tick. Program changes go through its own
// functions, which emit the model's signals for just the lines that changed; a tick the user
// makes through the view arrives in setData and is reported through OnUserCheck.
#pragma once

#include <QAbstractListModel>
#include <QString>

#include <functional>
#include <span>
#include <vector>

namespace QtSide {

class CheckListModel : public QAbstractListModel {
 public:
  explicit CheckListModel(QObject* parent) : QAbstractListModel(parent) {}

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  int Count() const { return static_cast<int>(Lines.size()); }
  const QString& Line(int row) const { return Lines[row]; }
  bool Ticked(int row) const { return Ticks[row]; }
  const std::vector<bool>& AllTicks() const { return Ticks; }

  // Every line replaced, all unticked.
  void Assign(std::vector<QString> lines);
  void SetTicked(int row, bool ticked);
  // The first ticks.size() lines take the given ticks.
  void SetTicks(std::span<const bool> ticks);

  std::function<void()> OnUserCheck;
  std::function<QString(int row)> LineHint;

 private:
  // One dataChanged for the span of rows from first to last, when first <= last.
  void ReportChanged(int first, int last, const QList<int>& roles);

  std::vector<QString> Lines;
  std::vector<bool> Ticks;
};

}  // namespace QtSide
