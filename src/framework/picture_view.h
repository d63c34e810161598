// A picture of palette entries, scrolled and zoomed: each pixel holds an entry, and the
// view paints it in that entry's colour. Changing the colours repaints it without touching
// the pixels, so a palette edit recolours a large picture at the cost of one repaint.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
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
  // Screen pixels a picture pixel (1, 2, 4, 8, or a fraction), nearest neighbour; 0 fits
  // the picture in the view, keeping its shape. The picture's point at the view's centre
  // stays there.
  void SetZoom(double zoom);
  // Lines along the edges of tiles of this size (picture pixels) over the picture; none
  // without one.
  void SetTileGrid(std::optional<std::pair<int, int>> tile);
  std::optional<std::pair<int, int>> TileGrid() const;
  // What assistive tools read of the picture area.
  void SetAccessibleName(const std::string& name);
  std::string AccessibleName() const;
  // Whether the picture at 1x is larger than the view.
  bool LargerThanView() const;
  // The picture's pixel at the centre of the view.
  std::pair<int, int> ViewCentre() const;
  // The screen pixels a picture pixel takes now.
  double Scale() const;
  int PictureWidth() const;
  // The colour a pixel of the picture is painted in.
  TColor PixelColor(int x, int y) const;

  // A left press on a pixel, and the pointer moving over one.
  TPixelEvent OnPixelClick;
  TPixelEvent OnPixelMove;
  // The zoom changed by Ctrl and the wheel: the screen pixels a picture pixel takes now.
  std::function<void(double scale)> OnZoomChanged;

 private:
  QtSide::PictureScroller* Scroller;
};
