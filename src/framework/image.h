// The image control and its drawing canvas.
//
// The image holds a bitmap that the program draws on through the canvas and reads back
// pixel by pixel. Mouse events reach the program in this order: a press is reported at once;
// a left release over the image is a click; a double click is reported after the click of
// its first half, and the press that began it is reported only after the double-click
// handler has finished. No click follows the release of a double click.
//
// An image can also take the keyboard focus: it then gets key presses, and a focus frame
// the program places is painted over the bitmap at paint time, never into the bitmap.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/color.h"
#include "core/geometry.h"
#include "framework/controls.h"

struct TBrush {
  TColor Color = 0xFFFFFF;
};

struct TPen {
  TColor Color = 0;
  int Width = 1;
};

class TImage;
namespace QtSide {
class ImageWidget;
}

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
using TMouseMoveEvent = std::function<void(int x, int y)>;
// A colour dropped from another program at a position of the image.
using TDropColorEvent = std::function<void(int x, int y, TColor color)>;

// The keys the program reacts to; any other key arrives as Other.
enum class TKey { Other, Left, Right, Up, Down, Home, End, Space, Return, Menu, F10, Tab };
struct TShiftState {
  bool Shift = false;
  bool Ctrl = false;
  bool Alt = false;
};
// Leaving handled false lets the key go on to the window (Tab moves the focus on, say).
using TKeyEvent = std::function<void(TKey key, TShiftState shift, bool& handled)>;

class TImage : public TControl {
 public:
  TImage(TWinControl* parent, TBounds bounds);

  // Drawing on an image without a picture first gives it a white bitmap of its own size.
  TCanvas& Canvas();
  bool HasPicture() const;
  // Loads a picture from the program's resources; Stretch scales it to the control.
  bool LoadPicture(const std::string& resource);
  void SetStretch(bool stretch);
  int PictureWidth() const;
  int PictureHeight() const;

  // Lets the image take the keyboard focus, by Tab or by a click.
  void SetTabStop(bool tabStop);
  bool Focused() const;
  void SetFocus();
  // A one-pixel frame painted over the bitmap; none when empty.
  void SetFocusFrame(std::optional<TRect> frame);
  // The name assistive tools read for the image.
  void SetAccessibleName(const std::string& name);
  std::string AccessibleName() const;

  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TKeyEvent OnKeyDown;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  // Setting it lets colours be dropped on the image.
  void SetOnDropColor(TDropColorEvent handler);

 private:
  friend class TCanvas;
  QtSide::ImageWidget* View;
  TCanvas ImageCanvas{*this};
};
