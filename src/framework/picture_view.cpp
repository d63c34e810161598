#include "framework/picture_view.h"

#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

#include "framework/dispatch.h"
#include "framework/qt_colors.h"
#include "framework/qt_link.h"

namespace QtSide {

// The picture at its zoom; the scroll area around it shows the part that fits.
class PictureCanvas : public QWidget {
 public:
  PictureCanvas(TPictureView* owner, QWidget* parent) : QWidget(parent), Owner(owner) {
    setMouseTracking(true);
  }

  QImage Picture;
  double Scale = 1;

  void Resize() {
    resize(static_cast<int>(std::ceil(Picture.width() * Scale)),
           static_cast<int>(std::ceil(Picture.height() * Scale)));
    update();
  }

 protected:
  // Only the exposed part is drawn: at 8x a large picture is far larger than the screen.
  void paintEvent(QPaintEvent* event) override {
    if (Picture.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect exposed = event->rect();
    const int left = std::max(0, static_cast<int>(exposed.left() / Scale));
    const int top = std::max(0, static_cast<int>(exposed.top() / Scale));
    const int right = std::min(Picture.width(), static_cast<int>(exposed.right() / Scale) + 1);
    const int bottom = std::min(Picture.height(), static_cast<int>(exposed.bottom() / Scale) + 1);
    if (right <= left || bottom <= top) return;
    const QRectF target(left * Scale, top * Scale, (right - left) * Scale, (bottom - top) * Scale);
    painter.drawImage(target, Picture, QRectF(left, top, right - left, bottom - top));
  }

  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) Report(event, Owner->OnPixelClick);
  }
  void mouseMoveEvent(QMouseEvent* event) override { Report(event, Owner->OnPixelMove); }

 private:
  void Report(QMouseEvent* event, const TPixelEvent& handler) {
    const QPointF at = event->position();
    const int x = static_cast<int>(at.x() / Scale);
    const int y = static_cast<int>(at.y() / Scale);
    if (x < 0 || y < 0 || x >= Picture.width() || y >= Picture.height()) return;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const TShiftState shift{modifiers.testFlag(Qt::ShiftModifier),
                            modifiers.testFlag(Qt::ControlModifier),
                            modifiers.testFlag(Qt::AltModifier)};
    Dispatch([&] {
      if (handler) handler(x, y, shift);
    });
  }

  TPictureView* Owner;
};

class PictureScroller : public QScrollArea {
 public:
  PictureScroller(TPictureView* owner, QWidget* parent)
      : QScrollArea(parent), Canvas(new PictureCanvas(owner, this)) {
    setWidget(Canvas);
    setWidgetResizable(false);
    setAlignment(Qt::AlignCenter);
  }

  PictureCanvas* Canvas;
  int Zoom = 1;

  void Fit() {
    if (Canvas->Picture.isNull()) return;
    const QSize room = maximumViewportSize();
    Canvas->Scale = Zoom != 0
                        ? Zoom
                        : std::min(static_cast<double>(room.width()) / Canvas->Picture.width(),
                                   static_cast<double>(room.height()) / Canvas->Picture.height());
    Canvas->Resize();
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QScrollArea::resizeEvent(event);
    if (Zoom == 0) Fit();
  }
};

}  // namespace QtSide

TPictureView::TPictureView(TWinControl* parent, TBounds bounds)
    : TControl(new QtSide::PictureScroller(this, QtSide::Access::Of(parent))),
      Scroller(static_cast<QtSide::PictureScroller*>(Widget)) {
  QtSide::Place(Widget, bounds);
}

void TPictureView::SetPicture(int width, int height, const std::vector<std::uint8_t>& entries) {
  // The colours stay until SetColours changes them: new entries of the same picture come
  // with the colours they were found for.
  QImage& picture = Scroller->Canvas->Picture;
  const QList<QRgb> table = picture.colorTable();
  picture = QImage(width, height, QImage::Format_Indexed8);
  picture.setColorTable(table.size() == PaletteSize ? table : QList<QRgb>(PaletteSize, 0));
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = entries.data() + static_cast<std::size_t>(y) * width;
    std::copy(row, row + width, picture.scanLine(y));
  }
  Scroller->Fit();
}

void TPictureView::SetColours(const TPalette& colours) {
  QList<QRgb> table;
  table.reserve(PaletteSize);
  for (const TColor c : colours) table << ToQRgb(c);
  QImage& picture = Scroller->Canvas->Picture;
  if (picture.isNull() || picture.colorTable() == table) return;
  picture.setColorTable(table);
  Scroller->Canvas->update();
}

void TPictureView::SetZoom(int zoom) {
  Scroller->Zoom = zoom;
  Scroller->Fit();
}

double TPictureView::Scale() const {
  return Scroller->Canvas->Scale;
}

int TPictureView::PictureWidth() const {
  return Scroller->Canvas->Picture.width();
}

TColor TPictureView::PixelColor(int x, int y) const {
  return FromQRgb(Scroller->Canvas->Picture.pixel(x, y));
}
