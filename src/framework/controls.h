// The controls of the editor's windows: buttons, panels, labels, edit boxes with up-down
// arrows, the check list. Each is the Qt widget it wraps, placed by client coordinates, with
// the state and events the program's handlers use under the program's own names.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "palette/color.h"

// A control that holds other controls: a window's client area, a panel.
using TWinControl = QWidget;

struct TBounds {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
};

using TNotifyEvent = std::function<void()>;

// Enabled and Visible are the control's own settings, whatever its parent's state.
template <class QtWidget>
class TControl : public QtWidget {
 public:
  TControl(QWidget* parent, TBounds bounds) : QtWidget(parent) {
    this->setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
  }
  bool Enabled() const { return !this->testAttribute(Qt::WA_ForceDisabled); }
  void SetEnabled(bool enabled) { this->setEnabled(enabled); }
  bool Visible() const { return !this->isHidden(); }
  void SetVisible(bool visible) { this->setVisible(visible); }
  int Width() const { return this->width(); }
  int Height() const { return this->height(); }
};

// A push button.
class TButton : public TControl<QPushButton> {
 public:
  TButton(QWidget* parent, const std::string& caption, TBounds bounds);
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  // Lays the caption out on as many lines as it needs.
  void WrapCaption();
  // Presses the button as the user would.
  void Click();

  TNotifyEvent OnClick;

 private:
  QLabel* WrappedCaption = nullptr;
};

enum class TSystemColor { ButtonFace, MenuBar };

// A plain area without a bevel, holding other controls.
class TPanel : public TControl<QFrame> {
 public:
  TPanel(QWidget* parent, TBounds bounds);
  void SetColor(TSystemColor color);
};

class TLabel : public TControl<QLabel> {
 public:
  TLabel(QWidget* parent, TBounds bounds);
  std::string Caption() const { return text().toStdString(); }
  void SetCaption(const std::string& caption) { setText(QString::fromStdString(caption)); }
  void SetWordWrap(bool wrap) { setWordWrap(wrap); }
  void SetFont(const std::string& family, int pixelHeight);
};

// A one-line edit box with its label above it.
class TLabeledEdit : public TControl<QLineEdit> {
 public:
  TLabeledEdit(QWidget* parent, const std::string& label, TBounds bounds);
  std::string Text() const { return text().toStdString(); }
  void SetText(const std::string& value) { setText(QString::fromStdString(value)); }
  std::string LabelCaption() const { return EditLabel->text().toStdString(); }

 private:
  QLabel* EditLabel;
};

enum class TUpDownDirection { None, Up, Down };
// Called before a step moves the position; leaving allowChange true lets it move.
using TUDChangingEventEx =
    std::function<void(bool& allowChange, int newValue, TUpDownDirection direction)>;

// Up and down arrows bound to an edit box, whose text shows the position. A step starts from
// the number in the box, so a value the user typed counts; the Up and Down keys in the box
// step too.
class TUpDown : public TControl<QWidget> {
 public:
  TUpDown(QWidget* parent, TBounds bounds);
  void Associate(TLabeledEdit* edit);
  void SetRange(int min, int max) { Min = min, Max = max; }
  void SetPosition(int position);
  // What a press of an arrow does.
  void Step(TUpDownDirection direction);

  TUDChangingEventEx OnChangingEx;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TLabeledEdit* Buddy = nullptr;
  int Min = 0;
  int Max = 100;
  int CurrentPosition = 0;
};

// A list with a check box on every line, laid out in columns. OnClickCheck reports the
// user's ticks only, never changes made by the program.
class TCheckListBox : public TControl<QListWidget> {
 public:
  TCheckListBox(QWidget* parent, TBounds bounds);
  void SetColor(TColor color);
  void SetColumns(int columns);
  void SetItemHeight(int height);
  // Shrinks the list to show whole lines only.
  void SetIntegralHeight();

  int Count() const { return count(); }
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

  TNotifyEvent OnClickCheck;

 private:
  QListWidgetItem* ItemAt(int index) const;  // throws EListError outside the list
  // Runs a change of many lines with the list's per-line signals held back, then has the
  // list show every line again once.
  void ChangeAllLines(const std::function<void()>& change);
  // The text and tick of every line, kept beside the items: reading an item's tick costs far
  // more, and a redraw rewrites only the lines that changed.
  std::vector<std::string> Lines;
  std::vector<bool> Ticks;
  int Columns = 1;
  int ItemHeight = 13;
  bool ChangingChecks = false;
};

// A timer that runs OnTimer every Interval milliseconds while enabled.
class TTimer : public QTimer {
 public:
  TTimer(QObject* owner, int interval);
  bool Enabled() const { return isActive(); }

  TNotifyEvent OnTimer;
};
