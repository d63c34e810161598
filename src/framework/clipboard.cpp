/*
 * Moves text and a single colour between the program and Qt's system clipboard, holding text as
 * UTF-8 in std::string; the calls need a running QGuiApplication.
 */
#include "framework/clipboard.h"

#include <QClipboard>
#include <QColor>
#include <QGuiApplication>
#include <QMimeData>

#include "framework/qt_colors.h"

void SetClipboardText(const std::string& text, std::optional<TColor> color) {
  auto* data = new QMimeData;
  data->setText(QString::fromStdString(text));
  if (color) data->setColorData(ToQColor(*color));
  // The clipboard takes ownership of data, so it must not be deleted here.
  QGuiApplication::clipboard()->setMimeData(data);
}

std::string ClipboardText() {
  return QGuiApplication::clipboard()->text().toStdString();
}

std::optional<TColor> ClipboardColor() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (data == nullptr || !data->hasColor()) return std::nullopt;
  const QColor color = data->colorData().value<QColor>();
  if (!color.isValid()) return std::nullopt;
  return FromQRgb(color.rgb());
}
