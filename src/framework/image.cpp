#include "framework/image.h"

#include <QMouseEvent>
#include <QPainter>

#include "framework/application.h"

namespace {

QColor ToQColor(TColor color) {
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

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

}  // namespace

void TCanvas::FillRect(const TRect& rect) {
  QPainter painter(&Owner.Surface());
  painter.fillRect(QRect(QPoint(rect.Left, rect.Top), QPoint(rect.Right - 1, rect.Bottom - 1)),
                   ToQColor(Brush.Color));
  Owner.update();
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
  QPainter painter(&Owner.Surface());
  const int w = Pen.Width;
  painter.fillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), ToQColor(Pen.Color));
  if (right - left > 2 * w && bottom - top > 2 * w) {
    painter.fillRect(QRect(QPoint(left + w, top + w), QPoint(right - 1 - w, bottom - 1 - w)),
                     ToQColor(Brush.Color));
  }
  Owner.update();
}

TColor TCanvas::Pixel(int x, int y) const {
  const QImage& bitmap = Owner.Bitmap;
  if (!bitmap.valid(x, y)) return -1;
  const QRgb rgb = bitmap.pixel(x, y);
  return (qBlue(rgb) << 16) | (qGreen(rgb) << 8) | qRed(rgb);
}

TImage::TImage(QWidget* parent, TBounds bounds) : TControl(parent, bounds) {}

TCanvas& TImage::Canvas() {
  return ImageCanvas;
}

QImage& TImage::Surface() {
  if (Bitmap.isNull()) {
    Bitmap = QImage(size(), QImage::Format_RGB32);
    Bitmap.fill(Qt::white);
  }
  return Bitmap;
}

bool TImage::LoadPicture(const std::string& resource) {
  QImage picture;
  if (!picture.load(QString::fromStdString(resource))) return false;
  Bitmap = picture.convertToFormat(QImage::Format_RGB32);
  update();
  return true;
}

void TImage::paintEvent(QPaintEvent*) {
  if (Bitmap.isNull()) return;
  QPainter painter(this);
  if (Stretch) {
    painter.drawImage(rect(), Bitmap);
  } else {
    painter.drawImage(0, 0, Bitmap);
  }
}

void TImage::ReportPress(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  const TMouseButton button = ButtonOf(event);
  Dispatch([&] {
    if (OnMouseDown) OnMouseDown(button, at.x(), at.y());
  });
}

void TImage::mousePressEvent(QMouseEvent* event) {
  LeftPressed = event->button() == Qt::LeftButton;
  ReleaseEndsDoubleClick = false;
  ReportPress(event);
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const bool clicked =
      LeftPressed && !ReleaseEndsDoubleClick && rect().contains(event->position().toPoint());
  LeftPressed = false;
  ReleaseEndsDoubleClick = false;
  if (clicked) Dispatch(OnClick);
}

// Qt reports the second press of a double click as this event alone. A modal dialog opened
// by the double-click handler may swallow the release that follows; the next press clears
// what is left of the double click.
void TImage::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    LeftPressed = true;
    ReleaseEndsDoubleClick = true;
    Dispatch(OnDblClick);
  }
  ReportPress(event);
}
