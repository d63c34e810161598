// A picture of palette entries, scrolled and zoomed: each pixel holds an entry, and the
// view paints it in that entry's colour. Changing the colours repaints it without touching
// the pixels, so a palette edit recolours a large picture at the cost of one repaint.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/palette_entry.h"
#include "framework/controls.h"
#include "framework/image.h"

namespace QtSide {
class PictureScroller;
}

// Called with the pixel of the picture under the pointer.
using TPixelEvent = std::function<void(int x, int y, TShiftState shift)>;

class TPictureView : public TControl {
 public:
  TPictureView(TWinControl* parent, TBounds bounds);

  // The pixels' entries, row by row.
  void SetPicture(int width, int height, const std::vector<std::uint8_t>& entries);
  void SetColours(const TPalette& colours);
  // 1, 2, 4 or 8 screen pixels a picture pixel, nearest neighbour; 0 fits the picture in the
  // view, keeping its shape.
  void SetZoom(int zoom);
  // The screen pixels a picture pixel takes now.
  double Scale() const;
  int PictureWidth() const;
  // The colour a pixel of the picture is painted in.
  TColor PixelColor(int x, int y) const;

  // A left press on a pixel, and the pointer moving over one.
  TPixelEvent OnPixelClick;
  TPixelEvent OnPixelMove;

 private:
  QtSide::PictureScroller* Scroller;
};
