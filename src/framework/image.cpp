/*
 * Turns Qt's mouse, keyboard, focus and drag events into calls of the image's handlers, and draws
 * solid rectangles into the bitmap that the image shows. Control and canvas share the one bitmap
 * held by the widget: drawing goes through Surface, which makes the bitmap when there is none, and
 * loading a picture replaces it. Drawing changes memory and asks for an update; the screen follows
 * when Qt next calls paintEvent, which adds the focus frame on top.
 */
#include "framework/image.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <utility>

#include "framework/dispatch.h"
#include "framework/qt_colors.h"
#include "framework/qt_link.h"

namespace {

TMouseButton ButtonOf(const QMouseEvent* event) {
  switch (event->button()) {
    case Qt::RightButton:
      return TMouseButton::Right;
    case Qt::MiddleButton:
      return TMouseButton::Middle;
    default:
      return TMouseButton::Left;
  }
}

// Qt sends Key_Backtab for Shift+Tab, so both codes give Tab and a handler tells the direction
// from the shift state. The keypad's Enter likewise counts as Return.
TKey KeyOf(int key) {
  switch (key) {
    case Qt::Key_Left:
      return TKey::Left;
    case Qt::Key_Right:
      return TKey::Right;
    case Qt::Key_Up:
      return TKey::Up;
    case Qt::Key_Down:
      return TKey::Down;
    case Qt::Key_Home:
      return TKey::Home;
    case Qt::Key_End:
      return TKey::End;
    case Qt::Key_Space:
      return TKey::Space;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return TKey::Return;
    case Qt::Key_Menu:
      return TKey::Menu;
    case Qt::Key_F10:
      return TKey::F10;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return TKey::Tab;
    default:
      return TKey::Other;
  }
}

}  // namespace

// The Qt widget of an image: holds the bitmap and turns Qt's events into the image's.
namespace QtSide {

class ImageWidget : public QWidget {
 public:
  ImageWidget(TImage* owner, QWidget* parent) : QWidget(parent), Owner(owner) {}

  // Only a null bitmap is replaced, so one made here keeps the size the widget had at that moment.
  // The format matters: Fill writes the rows as QRgb values, four bytes a pixel.
  QImage& Surface() {
    if (Bitmap.isNull()) {
      Bitmap = QImage(size(), QImage::Format_RGB32);
      Bitmap.fill(Qt::white);
    }
    return Bitmap;
  }

  QImage Bitmap;
  bool Stretch = false;
  std::optional<TRect> FocusFrame;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (Bitmap.isNull()) return;
    QPainter painter(this);
    // On a high-density screen the bitmap is drawn larger: each pixel a block, never a blur.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (Stretch) {
      painter.drawImage(rect(), Bitmap);
    } else {
      painter.drawImage(0, 0, Bitmap);
    }
    if (FocusFrame && hasFocus()) {
      const TRect& f = *FocusFrame;
      QPen pen(palette().color(QPalette::Highlight));
      pen.setWidth(1);
      pen.setStyle(Qt::DotLine);
      painter.setPen(pen);
      painter.setBrush(Qt::NoBrush);
      // A one-pixel pen covers one pixel more than the width and height given to drawRect, and
      // Right and Bottom are exclusive: a frame from 0 to 16 is drawn with width 15 and covers
      // pixels 0 to 15.
      painter.drawRect(f.Left, f.Top, f.Right - f.Left - 1, f.Bottom - f.Top - 1);
    }
  }

  // The flags are set before the handler runs, since a handler that opens a dialog can let more
  // events in before it returns. Pressing another button while the left one is held clears
  // LeftPressed, so the left release that follows is no click.
  void mousePressEvent(QMouseEvent* event) override {
    LeftPressed = event->button() == Qt::LeftButton;
    ReleaseEndsDoubleClick = false;
    ReportPress(event);
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    // Qt sends the release to the widget that took the press even when the pointer has left it, so
    // dragging off the image before letting go cancels the click.
    const bool clicked =
        LeftPressed && !ReleaseEndsDoubleClick && rect().contains(event->position().toPoint());
    LeftPressed = false;
    ReleaseEndsDoubleClick = false;
    if (clicked) Dispatch(Owner->OnClick);
  }

  // Qt reports the second press of a double click as this event alone. A modal dialog opened
  // by the double-click handler may swallow the release that follows; the next press clears
  // what is left of the double click.
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) {
      // Set before the handler is called, so that a release arriving while it still runs is known
      // as the end of the double click and gives no OnClick.
      LeftPressed = true;
      ReleaseEndsDoubleClick = true;
      Dispatch(Owner->OnDblClick);
    }
    ReportPress(event);
  }

  void mouseMoveEvent(QMouseEvent* event) override {
    const QPoint at = event->position().toPoint();
    Dispatch([&] {
      if (Owner->OnMouseMove) Owner->OnMouseMove(at.x(), at.y());
    });
  }

  void keyPressEvent(QKeyEvent* event) override {
    bool handled = false;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const TShiftState shift{modifiers.testFlag(Qt::ShiftModifier),
                            modifiers.testFlag(Qt::ControlModifier),
                            modifiers.testFlag(Qt::AltModifier)};
    const TKey key = KeyOf(event->key());
    Dispatch([&] {
      if (Owner->OnKeyDown) Owner->OnKeyDown(key, shift, handled);
    });
    // With no handler, handled stays false and the key takes Qt's usual way: the base class
    // ignores it and it goes on to the parent widget.
    if (!handled) QWidget::keyPressEvent(event);
  }

  void dragEnterEvent(QDragEnterEvent* event) override {
    if (event->mimeData()->hasColor()) event->acceptProposedAction();
  }
  void dragMoveEvent(QDragMoveEvent* event) override {
    if (event->mimeData()->hasColor()) event->acceptProposedAction();
  }
  void dropEvent(QDropEvent* event) override {
    // The drag may offer a colour that does not convert; the QColor is then invalid and the drop
    // is left unaccepted. Any alpha is lost, as rgb() gives the opaque colour.
    const QColor color = event->mimeData()->colorData().value<QColor>();
    if (!color.isValid() || !DropColor) return;
    event->acceptProposedAction();
    const QPoint at = event->position().toPoint();
    Dispatch([&] { DropColor(at.x(), at.y(), FromQRgb(color.rgb())); });
  }

 public:
  TDropColorEvent DropColor;

 protected:
  void focusInEvent(QFocusEvent* event) override {
    QWidget::focusInEvent(event);
    // The focus frame is painted only while the widget has the focus, so gaining or losing it
    // needs a repaint.
    update();
    Dispatch(Owner->OnEnter);
  }
  void focusOutEvent(QFocusEvent* event) override {
    QWidget::focusOutEvent(event);
    update();
    Dispatch(Owner->OnExit);
  }

 private:
  void ReportPress(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const TMouseButton button = ButtonOf(event);
    Dispatch([&] {
      if (Owner->OnMouseDown) Owner->OnMouseDown(button, at.x(), at.y());
    });
  }

  TImage* Owner;
  bool LeftPressed = false;
  bool ReleaseEndsDoubleClick = false;
};

}  // namespace QtSide

// Right and bottom are exclusive. Clipping must come before the row pointers are formed, or a
// negative left would write outside the bitmap: a fill from -4 to 12 across a bitmap 10 wide
// becomes 0 to 10. A rectangle that is empty or wholly outside writes nothing.
void TCanvas::Fill(int left, int top, int right, int bottom, TColor color) {
  QImage& bitmap = Owner.View->Surface();
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, bitmap.width());
  bottom = std::min(bottom, bitmap.height());
  if (left >= right || top >= bottom) return;
  const QRgb rgb = ToQRgb(color);
  // A non-const bits() call gives the bitmap its own copy of the pixels if they are shared, so it
  // is made once, ahead of the loop.
  uchar* bits = bitmap.bits();
  for (int y = top; y < bottom; ++y) {
    auto* row = reinterpret_cast<QRgb*>(bits + y * bitmap.bytesPerLine());
    std::fill(row + left, row + right, rgb);
  }
  Owner.View->update();
}

void TCanvas::FillRect(const TRect& rect) {
  Fill(rect.Left, rect.Top, rect.Right, rect.Bottom, Brush.Color);
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
  // An outline in the brush's own colour is part of one fill.
  if (Brush.Color == Pen.Color) {
    Fill(left, top, right, bottom, Pen.Color);
    return;
  }
  // A pen width below 1 counts as 1. Top and bottom strips take the full width, the sides only the
  // rows between: for 0, 0, 16, 16 and width 1, rows 0 and 15, then columns 0 and 15 over rows 1
  // to 14, then the inside from 1 to 15.
  const int w = std::max(Pen.Width, 1);
  Fill(left, top, right, top + w, Pen.Color);
  Fill(left, bottom - w, right, bottom, Pen.Color);
  Fill(left, top + w, left + w, bottom - w, Pen.Color);
  Fill(right - w, top + w, right, bottom - w, Pen.Color);
  Fill(left + w, top + w, right - w, bottom - w, Brush.Color);
}

// Reads Bitmap and not Surface, so that asking for a pixel never creates a bitmap. The answer is
// -1 outside the bitmap, and everywhere when there is none.
TColor TCanvas::Pixel(int x, int y) const {
  const QImage& bitmap = Owner.View->Bitmap;
  if (!bitmap.valid(x, y)) return -1;
  return FromQRgb(bitmap.pixel(x, y));
}

TImage::TImage(TWinControl* parent, TBounds bounds)
    : TControl(new QtSide::ImageWidget(this, QtSide::Access::Of(parent))),
      View(static_cast<QtSide::ImageWidget*>(Widget)) {
  View->setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
  // Moves arrive without a button held only when tracking is on; hints need them.
  View->setMouseTracking(true);
}

// Handing out the canvas makes no bitmap yet; the first fill does, so HasPicture can still be
// false after this call.
TCanvas& TImage::Canvas() {
  return ImageCanvas;
}

bool TImage::HasPicture() const {
  return !View->Bitmap.isNull();
}

bool TImage::LoadPicture(const std::string& resource) {
  // Loaded into a local image first, so a failure leaves the current bitmap as it was. The
  // conversion gives the layout that Fill writes, and drops transparency.
  QImage picture;
  if (!picture.load(QString::fromStdString(resource))) return false;
  View->Bitmap = picture.convertToFormat(QImage::Format_RGB32);
  View->update();
  return true;
}

void TImage::SetStretch(bool stretch) {
  View->Stretch = stretch;
}
int TImage::PictureWidth() const {
  return View->Bitmap.width();
}
int TImage::PictureHeight() const {
  return View->Bitmap.height();
}

void TImage::SetTabStop(bool tabStop) {
  View->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::NoFocus);
}

bool TImage::Focused() const {
  return View->hasFocus();
}

void TImage::SetFocus() {
  View->setFocus(Qt::OtherFocusReason);
}

void TImage::SetFocusFrame(std::optional<TRect> frame) {
  if (View->FocusFrame == frame) return;
  View->FocusFrame = frame;
  View->update();
}

void TImage::SetAccessibleName(const std::string& name) {
  const QString text = QString::fromStdString(name);
  if (View->accessibleName() == text) return;
  View->setAccessibleName(text);
}

void TImage::SetOnDropColor(TDropColorEvent handler) {
  View->DropColor = std::move(handler);
  // Tested on the stored handler, since the parameter has been moved from. An empty handler turns
  // drops off again.
  View->setAcceptDrops(static_cast<bool>(View->DropColor));
}

std::string TImage::AccessibleName() const {
  return View->accessibleName().toStdString();
}
