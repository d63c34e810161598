#include "framework/picture_view.h"

#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <optional>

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
  // The tiles' size in picture pixels, when their grid is drawn over the picture.
  std::optional<std::pair<int, int>> Grid;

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
    if (Grid) DrawGrid(painter, exposed);
  }

  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) Report(event, Owner->OnPixelClick);
  }
  void mouseMoveEvent(QMouseEvent* event) override { Report(event, Owner->OnPixelMove); }

 private:
  // A line of half-transparent black at each tile's left and top edge; none where tiles would
  // be under four screen pixels apart, a grey haze rather than a grid.
  void DrawGrid(QPainter& painter, const QRect& exposed) {
    const double across = Grid->first * Scale;
    const double down = Grid->second * Scale;
    if (across < 4 || down < 4) return;
    painter.setPen(QPen(QColor(0, 0, 0, 128), 0));
    const double width = Picture.width() * Scale;
    const double height = Picture.height() * Scale;
    for (double x = std::floor(exposed.left() / across) * across; x <= exposed.right() && x < width;
         x += across) {
      painter.drawLine(QPointF(x, 0), QPointF(x, height));
    }
    for (double y = std::floor(exposed.top() / down) * down; y <= exposed.bottom() && y < height;
         y += down) {
      painter.drawLine(QPointF(0, y), QPointF(width, y));
    }
  }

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
      : QScrollArea(parent), Canvas(new PictureCanvas(owner, this)), Owner(owner) {
    setWidget(Canvas);
    setWidgetResizable(false);
    setAlignment(Qt::AlignCenter);
  }

  PictureCanvas* Canvas;
  // The screen pixels a picture pixel takes; 0 fits the picture in the view.
  double Zoom = 1;

  // The scale that fits the whole picture in the view.
  double FitScale() const {
    const QSize room = maximumViewportSize();
    return std::min(static_cast<double>(room.width()) / Canvas->Picture.width(),
                    static_cast<double>(room.height()) / Canvas->Picture.height());
  }

  // Scales the picture to the zoom, keeping the picture's point under the anchor (a point of
  // the viewport; its centre unless given) where it was.
  void Fit(std::optional<QPointF> anchor = std::nullopt) {
    if (Canvas->Picture.isNull()) return;
    const QPointF at =
        anchor.value_or(QPointF(viewport()->width() / 2.0, viewport()->height() / 2.0));
    const QPointF picturePoint = QPointF(Canvas->mapFrom(viewport(), at.toPoint())) / Canvas->Scale;
    Canvas->Scale = Zoom != 0 ? Zoom : FitScale();
    Canvas->Resize();
    horizontalScrollBar()->setValue(
        static_cast<int>(std::lround(picturePoint.x() * Canvas->Scale - at.x())));
    verticalScrollBar()->setValue(
        static_cast<int>(std::lround(picturePoint.y() * Canvas->Scale - at.y())));
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QScrollArea::resizeEvent(event);
    if (Zoom == 0) Fit();
  }
  // Ctrl and the wheel zoom in and out by halves and doubles around the pointer, below the
  // fit as well, from 1/16 to 8 screen pixels a picture pixel.
  void wheelEvent(QWheelEvent* event) override {
    if (!event->modifiers().testFlag(Qt::ControlModifier) || Canvas->Picture.isNull()) {
      QScrollArea::wheelEvent(event);
      return;
    }
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0) return;
    double scale = Canvas->Scale;
    for (int i = 0; i < std::abs(steps); ++i) scale = steps > 0 ? scale * 2 : scale / 2;
    Zoom = std::clamp(scale, 1.0 / 16, 8.0);
    Fit(viewport()->mapFrom(this, event->position().toPoint()));
    Dispatch([this] {
      if (Owner->OnZoomChanged) Owner->OnZoomChanged(Canvas->Scale);
    });
    event->accept();
  }

 private:
  TPictureView* Owner;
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

void TPictureView::SetZoom(double zoom) {
  Scroller->Zoom = zoom;
  Scroller->Fit();
}

void TPictureView::SetTileGrid(std::optional<std::pair<int, int>> tile) {
  Scroller->Canvas->Grid = tile;
  Scroller->Canvas->update();
}

std::optional<std::pair<int, int>> TPictureView::TileGrid() const {
  return Scroller->Canvas->Grid;
}

double TPictureView::Scale() const {
  return Scroller->Canvas->Scale;
}

bool TPictureView::LargerThanView() const {
  const QImage& picture = Scroller->Canvas->Picture;
  const QSize room = Scroller->maximumViewportSize();
  return picture.width() > room.width() || picture.height() > room.height();
}

std::pair<int, int> TPictureView::ViewCentre() const {
  const QWidget* view = Scroller->viewport();
  const QPoint centre =
      Scroller->Canvas->mapFrom(view, QPoint(view->width() / 2, view->height() / 2));
  const double scale = Scroller->Canvas->Scale;
  return {static_cast<int>(centre.x() / scale), static_cast<int>(centre.y() / scale)};
}

int TPictureView::PictureWidth() const {
  return Scroller->Canvas->Picture.width();
}

TColor TPictureView::PixelColor(int x, int y) const {
  return FromQRgb(Scroller->Canvas->Picture.pixel(x, y));
}

void TPictureView::SetAccessibleName(const std::string& name) {
  const QString text = QString::fromStdString(name);
  if (Scroller->accessibleName() != text) Scroller->setAccessibleName(text);
}

std::string TPictureView::AccessibleName() const {
  return Scroller->accessibleName().toStdString();
}
