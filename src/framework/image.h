// The image control and its drawing canvas.
//
// The image holds a bitmap that the program draws on through the canvas and reads back
// pixel by pixel. Mouse events reach the program in this order: a press is reported at once;
// a left release over the image is a click; a double click is reported after the click of
// its first half, and the press that began it is reported only after the double-click
// handler has finished. No click follows the release of a double click.
#pragma once

#include <QImage>
#include <QWidget>

#include <functional>
#include <string>

#include "framework/controls.h"
#include "palette/color.h"

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;  // exclusive
  int Bottom = 0;
};

struct TBrush {
  TColor Color = 0xFFFFFF;
};

struct TPen {
  TColor Color = 0;
  int Width = 1;
};

class TImage;

class TCanvas {
 public:
  explicit TCanvas(TImage& owner) : Owner(owner) {}

  TBrush Brush;
  TPen Pen;

  void FillRect(const TRect& rect);
  // An outline Pen.Width pixels wide on the rectangle's outermost pixels, filled with the brush.
  void Rectangle(int left, int top, int right, int bottom);
  TColor Pixel(int x, int y) const;

 private:
  // Solid rectangles are all the canvas draws: a redraw is hundreds of 16 x 16 cells, which
  // are written straight into the bitmap's rows, clipped to it.
  void Fill(int left, int top, int right, int bottom, TColor color);

  TImage& Owner;
};

enum class TMouseButton { Left, Right, Middle };
using TMouseEvent = std::function<void(TMouseButton button, int x, int y)>;

class TImage : public TControl<QWidget> {
 public:
  TImage(QWidget* parent, TBounds bounds);

  // Drawing on an image without a picture first gives it a white bitmap of its own size.
  TCanvas& Canvas();
  bool HasPicture() const { return !Bitmap.isNull(); }
  // Loads a picture from the program's resources; Stretch scales it to the control.
  bool LoadPicture(const std::string& resource);
  void SetStretch(bool stretch) { Stretch = stretch; }
  int PictureWidth() const { return Bitmap.width(); }
  int PictureHeight() const { return Bitmap.height(); }

  TMouseEvent OnMouseDown;
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  friend class TCanvas;
  QImage& Surface();
  void ReportPress(QMouseEvent* event);

  QImage Bitmap;
  TCanvas ImageCanvas{*this};
  bool Stretch = false;
  bool LeftPressed = false;
  bool ReleaseEndsDoubleClick = false;
};
