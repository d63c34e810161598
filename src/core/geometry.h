// A rectangle of pixels, shared by the palette grid and the window layer's canvas.
#pragma once

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;  // exclusive
  int Bottom = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};
