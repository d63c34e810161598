/*
 * Wraps Qt widgets as the program's own controls: the constructors create the widget in the
 * parent's child area, place it, and connect its signals so that they reach the program's handlers
 * through Dispatch. TQtBound uses a LifeLink to tie each wrapper's life to its Qt object,
 * whichever is destroyed first. Two event filters add behaviour: AnchorKeeper refits a widget when
 * its parent is resized, and TArrowKeyFilter turns arrow keys into TUpDown steps. Captions, texts
 * and sizes are read back from the widgets, while TUpDown keeps its position beside the text of
 * its box.
 */
#include "framework/controls.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/numbers.h"
#include "framework/dispatch.h"
#include "framework/qt_link.h"

// New children go into ChildArea, which a TWinControl may override, whereas WidgetOf gives the
// control's own widget.
QWidget* QtSide::Access::Of(const TWinControl* parent) {
  return parent->ChildArea();
}
QWidget* QtSide::Access::WidgetOf(const TControl* control) {
  return control->Widget;
}

namespace {

QString ToQString(const std::string& text) {
  return QString::fromStdString(text);
}

// Passes the Up and Down keys of an edit box to its up-down control as steps.
class TArrowKeyFilter : public QObject {
 public:
  TArrowKeyFilter(QObject* parent, TUpDown* upDown) : QObject(parent), UpDown(upDown) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Up || key == Qt::Key_Down) {
        UpDown->Step(key == Qt::Key_Up ? TUpDownDirection::Up : TUpDownDirection::Down);
        // Returning true ends the handling of the key, so the edit box does not see it.
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  TUpDown* UpDown;
};

}  // namespace

void QtSide::Place(QWidget* widget, TBounds bounds) {
  widget->setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
}

using QtSide::Place;

namespace QtSide {

// Keeps a widget's distances to the edges of its parent that it is anchored to, as the
// parent is resized.
class AnchorKeeper : public QObject {
 public:
  // The widget owns its keeper, which goes with it. Start and Parent are recorded once, here, so
  // the widget must already have its parent and its place.
  AnchorKeeper(QWidget* widget, TControl::TAnchors anchors)
      : QObject(widget),
        Widget(widget),
        Anchors(anchors),
        Start(widget->geometry()),
        Parent(widget->parentWidget()->size()) {
    widget->parentWidget()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Returns false in each case, so the parent still handles its own resize.
    if (event->type() != QEvent::Resize || watched != Widget->parentWidget()) return false;
    const QSize now = Widget->parentWidget()->size();
    // Measured from the recorded sizes, not from the last event, so errors cannot add up. Take a
    // widget at left 300, 80 wide, in a parent 400 wide that grows to 450: dx is 50. With Left and
    // Right the width becomes 130; with Right alone the left edge becomes 350. Either way the gap
    // of 20 on the right remains.
    const int dx = now.width() - Parent.width();
    const int dy = now.height() - Parent.height();
    QRect place = Start;
    if (Anchors.Right)
      Anchors.Left ? place.setWidth(Start.width() + dx) : place.moveLeft(Start.left() + dx);
    if (Anchors.Bottom)
      Anchors.Top ? place.setHeight(Start.height() + dy) : place.moveTop(Start.top() + dy);
    Widget->setGeometry(place);
    return false;
  }

 private:
  QWidget* Widget;
  TControl::TAnchors Anchors;
  QRect Start;
  QSize Parent;
};

}  // namespace QtSide

TQtBound::TQtBound(QObject* object)
    : Object(object), Link(new QtSide::LifeLink(object, [this] {
        // Cleared before delete this, so that the destructor returns early instead of deleting a
        // Qt object that is already being destroyed. This path also requires the wrapper to have
        // been created with new.
        Object = nullptr;
        delete this;
      })) {}

TQtBound::~TQtBound() {
  if (Object == nullptr) return;  // destroyed with its Qt object
  // Without the cut, deleting Object would run the link's callback and delete this wrapper a
  // second time.
  Link->Cut();
  delete Object;
}

TControl::TControl(QWidget* widget) : TQtBound(widget), Widget(widget) {}

bool TControl::Enabled() const {
  // This attribute records that the widget itself was disabled; isEnabled would also be false
  // under a disabled parent.
  return !Widget->testAttribute(Qt::WA_ForceDisabled);
}
void TControl::SetEnabled(bool enabled) {
  Widget->setEnabled(enabled);
}
bool TControl::Visible() const {
  // isVisible would also be false while the window is not shown, so the widget's own hidden state
  // is asked instead.
  return !Widget->isHidden();
}
void TControl::SetVisible(bool visible) {
  Widget->setVisible(visible);
}
int TControl::Width() const {
  return Widget->width();
}
int TControl::Height() const {
  return Widget->height();
}
std::string TControl::Hint() const {
  return Widget->toolTip().toStdString();
}
void TControl::SetHint(const std::string& hint) {
  const QString text = ToQString(hint);
  // An unchanged hint is left alone, so repeated calls cause no tooltip or accessibility updates.
  if (Widget->toolTip() == text) return;
  Widget->setToolTip(text);
  Widget->setAccessibleDescription(text);
}

void TControl::SetFont(const std::string& family, int pixelHeight) {
  QFont font(ToQString(family));
  font.setPixelSize(pixelHeight);
  Widget->setFont(font);
}

TButton::TButton(TWinControl* parent, const std::string& caption, TBounds bounds)
    : TControl(new QPushButton(ToQString(caption), QtSide::Access::Of(parent))),
      Button(static_cast<QPushButton*>(Widget)) {
  Place(Button, bounds);
  // Otherwise a dialog could make this its default button and press it on Enter.
  Button->setAutoDefault(false);
  // OnClick is read at each click, so it may be assigned or replaced after construction.
  QObject::connect(Button, &QPushButton::clicked, Button, [this] { Dispatch(OnClick); });
}

std::string TButton::Caption() const {
  // Once the caption is wrapped the button's own text is empty, and the label holds the caption.
  return (WrappedCaption != nullptr ? WrappedCaption->text() : Button->text()).toStdString();
}

void TButton::SetCaption(const std::string& caption) {
  if (WrappedCaption != nullptr) {
    WrappedCaption->setText(ToQString(caption));
  } else {
    Button->setText(ToQString(caption));
  }
}

void TButton::WrapCaption() {
  if (WrappedCaption != nullptr) return;
  WrappedCaption = new QLabel(Button->text(), Button);
  WrappedCaption->setWordWrap(true);
  WrappedCaption->setAlignment(Qt::AlignCenter);
  // Mouse events go to the button as if the label were not there.
  WrappedCaption->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* layout = new QVBoxLayout(Button);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->addWidget(WrappedCaption);
  // The accessible name keeps the caption that the label now shows.
  Button->setAccessibleName(Button->text());
  // Cleared last, because the label and the accessible name are both copied from this text.
  Button->setText({});
}

void TButton::Click() {
  // Qt ignores this on a disabled button; otherwise it emits clicked, so OnClick runs by the same
  // route as for a real press.
  Button->click();
}

TPanel::TPanel(TWinControl* parent, TBounds bounds)
    : TWinControl(new QFrame(QtSide::Access::Of(parent))) {
  Place(Widget, bounds);
  auto* frame = static_cast<QFrame*>(Widget);
  frame->setFrameShape(QFrame::NoFrame);
  frame->setAutoFillBackground(true);
}

void TPanel::SetColor(TSystemColor color) {
  QPalette colors = Widget->palette();
  const QPalette::ColorRole role =
      color == TSystemColor::MenuBar ? QPalette::Window : QPalette::Button;
  // The colour goes into the Window role in both cases, since that is the role a background is
  // filled with by default. ButtonFace therefore copies the application's Button colour into the
  // panel's Window role.
  colors.setColor(QPalette::Window, QApplication::palette().color(role));
  Widget->setPalette(colors);
}

TLabel::TLabel(TWinControl* parent, TBounds bounds)
    : TControl(new QLabel(QtSide::Access::Of(parent))), Label(static_cast<QLabel*>(Widget)) {
  Place(Label, bounds);
  Label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

std::string TLabel::Caption() const {
  return Label->text().toStdString();
}
void TLabel::SetCaption(const std::string& caption) {
  Label->setText(ToQString(caption));
}
void TLabel::SetWordWrap(bool wrap) {
  Label->setWordWrap(wrap);
}

void TControl::SetAnchors(TAnchors anchors) {
  new QtSide::AnchorKeeper(Widget, anchors);
}

void TLabeledEdit::SetAnchors(TAnchors anchors) {
  TControl::SetAnchors(anchors);
  // The label moves but never stretches: Right counts for it only without Left, and Bottom only
  // without Top. With Left, Top and Right set, the box widens and the label stays where it is.
  new QtSide::AnchorKeeper(EditLabel, {anchors.Left, anchors.Top, anchors.Right && !anchors.Left,
                                       anchors.Bottom && !anchors.Top});
}

TLabeledEdit::TLabeledEdit(TWinControl* parent, const std::string& label, TBounds bounds)
    : TControl(new QLineEdit(QtSide::Access::Of(parent))),
      Edit(static_cast<QLineEdit*>(Widget)),
      EditLabel(new QLabel(ToQString(label), QtSide::Access::Of(parent))) {
  constexpr int LabelHeight = 13;
  constexpr int LabelSpacing = 3;
  Place(Edit, bounds);
  // The label lies outside the given bounds: for a Top of 50 it starts at 50 - 13 - 3 = 34, so the
  // caller must leave 16 pixels free above the box.
  EditLabel->setGeometry(bounds.Left, bounds.Top - LabelHeight - LabelSpacing, bounds.Width + 40,
                         LabelHeight);
  EditLabel->setBuddy(Edit);
}

std::string TLabeledEdit::Text() const {
  return Edit->text().toStdString();
}
void TLabeledEdit::SetText(const std::string& value) {
  Edit->setText(ToQString(value));
}
std::string TLabeledEdit::LabelCaption() const {
  return EditLabel->text().toStdString();
}

TUpDown::TUpDown(TWinControl* parent, TBounds bounds)
    : TControl(new QWidget(QtSide::Access::Of(parent))) {
  Place(Widget, bounds);
  auto* layout = new QVBoxLayout(Widget);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (const auto direction : {TUpDownDirection::Up, TUpDownDirection::Down}) {
    auto* arrow = new QToolButton(Widget);
    const bool up = direction == TUpDownDirection::Up;
    arrow->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
    arrow->setAutoRepeat(true);
    // Clicking an arrow leaves the keyboard focus where it was, for instance in the edit box.
    arrow->setFocusPolicy(Qt::NoFocus);
    arrow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    arrow->setObjectName(up ? "Up" : "Down");
    arrow->setAccessibleName(up ? "Up" : "Down");
    QObject::connect(arrow, &QToolButton::clicked, arrow, [this, direction] { Step(direction); });
    layout->addWidget(arrow);
  }
}

void TUpDown::Associate(TLabeledEdit* edit) {
  Buddy = edit;
  // The filter belongs to the up-down's widget, so it goes with it and Qt then drops it from the
  // edit box.
  Buddy->Edit->installEventFilter(new TArrowKeyFilter(Widget, this));
  SetPosition(CurrentPosition);
}

void TUpDown::SetPosition(int position) {
  // std::clamp requires Min <= Max. SetRange does not adjust the position, so a new range takes
  // effect at the next SetPosition or Step.
  CurrentPosition = std::clamp(position, Min, Max);
  // Setting an edit box's text lays it out again; skip that when it already reads right.
  const std::string text = IntToStr(CurrentPosition);
  if (Buddy != nullptr && Buddy->Text() != text) Buddy->SetText(text);
}

void TUpDown::Step(TUpDownDirection direction) {
  // With the range 0 to 100, a box reading 7 and a stored position of 3, Up proposes 8. At 100, Up
  // proposes 100 again, and the handler is still called. Text that is not a number leaves the
  // stored position as the start.
  Dispatch([this, direction] {
    int from = CurrentPosition;
    if (Buddy != nullptr) {
      try {
        from = StrToInt(Buddy->Text());
      } catch (const EConvertError&) {
        // The handler decides what text that is not a number means.
      }
    }
    const int delta = direction == TUpDownDirection::Up ? 1 : -1;
    const int newValue = std::clamp(from + delta, Min, Max);
    bool allowChange = true;
    if (OnChangingEx) OnChangingEx(allowChange, newValue, direction);
    // A refusal skips SetPosition, so the box keeps the text the user typed.
    if (allowChange) SetPosition(newValue);
  });
}

TTimer::TTimer(TWinControl* owner, int interval)
    : TQtBound(new QTimer(QtSide::Access::WidgetOf(owner))), Timer(static_cast<QTimer*>(Bound())) {
  Timer->setInterval(interval);
  QObject::connect(Timer, &QTimer::timeout, Timer, [this] { Dispatch(OnTimer); });
  // The timer runs from construction, but no timeout arrives before the event loop runs, which
  // leaves the creator time to assign OnTimer.
  Timer->start();
}

bool TTimer::Enabled() const {
  return Timer->isActive();
}
int TTimer::Interval() const {
  return Timer->interval();
}
