// Inside the window layer only: ties a layer object to the Qt object it wraps.
//
// Qt's object tree owns every widget, and a layer object lives exactly as long as its Qt
// object: the link is a child of the Qt object, so Qt destroys it with its parent and it
// then runs OnGone, which deletes the layer object. A layer object destroyed first (a window
// the program owns) cuts the link and deletes its Qt object itself.
#pragma once

#include <QObject>

#include <functional>
#include <utility>

namespace QtSide {

class LifeLink : public QObject {
 public:
  LifeLink(QObject* wrapped, std::function<void()> onGone)
      : QObject(wrapped), OnGone(std::move(onGone)) {}
  ~LifeLink() override {
    if (OnGone) OnGone();
  }
  LifeLink(const LifeLink&) = delete;
  LifeLink& operator=(const LifeLink&) = delete;

  void Cut() { OnGone = nullptr; }

 private:
  std::function<void()> OnGone;
};

}  // namespace QtSide

class QWidget;
struct TBounds;
class TControl;
class TWinControl;

namespace QtSide {

// For the layer's own code: the widget that a control's children are placed in, and the
// widget a control wraps.
class Access {
 public:
  static QWidget* Of(const TWinControl* parent);
  static QWidget* WidgetOf(const TControl* control);
};

}  // namespace QtSide

namespace QtSide {

// Puts a control's widget at its bounds in its parent.
void Place(QWidget* widget, TBounds bounds);

}  // namespace QtSide
