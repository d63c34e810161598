// The controls of the editor's windows: buttons, panels, labels, edit boxes with up-down
// arrows, the timer. Each holds the Qt widget it wraps privately and offers the state and
// events the program's handlers use under the program's own names; nothing of Qt shows
// through but the one accessor that tests use to drive a widget as a user would.
#pragma once

#include <functional>
#include <string>

#include "core/color.h"

class QObject;
class QWidget;
class QPushButton;
class QLabel;
class QLineEdit;
class QTimer;
namespace QtSide {
class Access;
class LifeLink;
}  // namespace QtSide

struct TBounds {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
};

using TNotifyEvent = std::function<void()>;

// A layer object that lives exactly as long as the Qt object it wraps: Qt destroying the Qt
// object destroys this one, and this one destroyed first (a window the program owns)
// destroys the Qt object.
class TQtBound {
 public:
  TQtBound(const TQtBound&) = delete;
  TQtBound& operator=(const TQtBound&) = delete;
  virtual ~TQtBound();

 protected:
  explicit TQtBound(QObject* object);
  QObject* Bound() const { return Object; }

 private:
  QObject* Object;
  QtSide::LifeLink* Link;
};

// Every control. Controls are created with new and belong to the window that holds them:
// they are destroyed with it.
class TControl : public TQtBound {
 public:
  // Enabled and Visible are the control's own settings, whatever its parent's state.
  bool Enabled() const;
  void SetEnabled(bool enabled);
  bool Visible() const;
  void SetVisible(bool visible);
  int Width() const;
  int Height() const;
  // The text shown when the pointer rests on the control (and read by assistive tools).
  std::string Hint() const;
  void SetHint(const std::string& hint);
  // The font of the control and of the controls it holds; pixelHeight 11 is 8 points.
  void SetFont(const std::string& family, int pixelHeight);
  // In a window the user may resize: the control keeps its distance to the right and to the
  // bottom edge of its parent, stretching where it keeps its left or top distance too and
  // moving where it does not.
  struct TAnchors {
    bool Left = true;
    bool Top = true;
    bool Right = false;
    bool Bottom = false;
  };
  virtual void SetAnchors(TAnchors anchors);

  // For tests only: the Qt widget, to drive it with real input events.
  QWidget* WidgetForTesting() const { return Widget; }

 protected:
  // Takes the widget, already placed in its parent; the widget's life decides this object's.
  explicit TControl(QWidget* widget);
  friend class QtSide::Access;
  QWidget* Widget;
};

// A control that holds other controls: a window's client area, a panel.
class TWinControl : public TControl {
 protected:
  using TControl::TControl;
  friend class QtSide::Access;
  // The widget that children are placed in.
  virtual QWidget* ChildArea() const { return Widget; }
};

// A push button.
class TButton : public TControl {
 public:
  TButton(TWinControl* parent, const std::string& caption, TBounds bounds);
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  // Lays the caption out on as many lines as it needs.
  void WrapCaption();
  // Presses the button as the user would.
  void Click();

  TNotifyEvent OnClick;

 private:
  QPushButton* Button;
  QLabel* WrappedCaption = nullptr;
};

enum class TSystemColor { ButtonFace, MenuBar };

// A plain area without a bevel, holding other controls.
class TPanel : public TWinControl {
 public:
  TPanel(TWinControl* parent, TBounds bounds);
  void SetColor(TSystemColor color);
};

class TLabel : public TControl {
 public:
  TLabel(TWinControl* parent, TBounds bounds);
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  void SetWordWrap(bool wrap);

 private:
  QLabel* Label;
};

// A one-line edit box with its label above it.
class TLabeledEdit : public TControl {
 public:
  TLabeledEdit(TWinControl* parent, const std::string& label, TBounds bounds);
  std::string Text() const;
  void SetText(const std::string& value);
  std::string LabelCaption() const;
  // The label above the box follows the box.
  void SetAnchors(TAnchors anchors) override;

 private:
  friend class TUpDown;
  QLineEdit* Edit;
  QLabel* EditLabel;
};

enum class TUpDownDirection { None, Up, Down };
// Called before a step moves the position; leaving allowChange true lets it move.
using TUDChangingEventEx =
    std::function<void(bool& allowChange, int newValue, TUpDownDirection direction)>;

// Up and down arrows bound to an edit box, whose text shows the position. A step starts from
// the number in the box, so a value the user typed counts; the Up and Down keys in the box
// step too. The arrows are named "Up" and "Down".
class TUpDown : public TControl {
 public:
  TUpDown(TWinControl* parent, TBounds bounds);
  void Associate(TLabeledEdit* edit);
  void SetRange(int min, int max) { Min = min, Max = max; }
  void SetPosition(int position);
  // What a press of an arrow does.
  void Step(TUpDownDirection direction);

  TUDChangingEventEx OnChangingEx;

 private:
  TLabeledEdit* Buddy = nullptr;
  int Min = 0;
  int Max = 100;
  int CurrentPosition = 0;
};

// A timer that runs OnTimer every Interval milliseconds while enabled; it belongs to its
// window and stops with it.
class TTimer : public TQtBound {
 public:
  TTimer(TWinControl* owner, int interval);
  bool Enabled() const;
  int Interval() const;

  TNotifyEvent OnTimer;

 private:
  QTimer* Timer;
};
