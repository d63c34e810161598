// Conversions between the program's colours (0x00BBGGRR) and Qt's, inside the window layer.
#pragma once

#include <QColor>

#include "core/color.h"

inline QRgb ToQRgb(TColor color) {
  return qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}
inline QColor ToQColor(TColor color) {
  return QColor(ToQRgb(color));
}
inline TColor FromQRgb(QRgb rgb) {
  return (qBlue(rgb) << 16) | (qGreen(rgb) << 8) | qRed(rgb);
}
