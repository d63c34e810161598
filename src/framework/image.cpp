#include "framework/image.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "framework/application.h"
#include "framework/qt_colors.h"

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

}  // namespace

void TCanvas::Fill(int left, int top, int right, int bottom, TColor color) {
  QImage& bitmap = Owner.Surface();
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, bitmap.width());
  bottom = std::min(bottom, bitmap.height());
  if (left >= right || top >= bottom) return;
  const QRgb rgb = ToQRgb(color);
  uchar* bits = bitmap.bits();
  for (int y = top; y < bottom; ++y) {
    auto* row = reinterpret_cast<QRgb*>(bits + y * bitmap.bytesPerLine());
    std::fill(row + left, row + right, rgb);
  }
  Owner.update();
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
  const int w = std::max(Pen.Width, 1);
  Fill(left, top, right, top + w, Pen.Color);
  Fill(left, bottom - w, right, bottom, Pen.Color);
  Fill(left, top + w, left + w, bottom - w, Pen.Color);
  Fill(right - w, top + w, right, bottom - w, Pen.Color);
  Fill(left + w, top + w, right - w, bottom - w, Brush.Color);
}

TColor TCanvas::Pixel(int x, int y) const {
  const QImage& bitmap = Owner.Bitmap;
  if (!bitmap.valid(x, y)) return -1;
  return FromQRgb(bitmap.pixel(x, y));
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
