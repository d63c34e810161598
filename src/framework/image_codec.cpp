#include "framework/image_codec.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <unordered_set>

#include "framework/qt_colors.h"

namespace {

// An image this large is no palette: refuse it before decoding it.
constexpr qint64 MostPixels = 4096 * 4096;

std::vector<TColor> ReadColours(std::span<const std::uint8_t> bytes, const std::string& name) {
  const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                  static_cast<qsizetype>(bytes.size()));
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const std::string expected = "; expected a PNG, GIF or BMP image";
  const QSize size = reader.size();
  const std::optional<long long> declared = DeclaredImagePixels(bytes);
  if ((declared && *declared > MostPixels) ||
      (size.isValid() && static_cast<qint64>(size.width()) * size.height() > MostPixels)) {
    throw EFormatError(name + ": an image too large for a palette" + expected);
  }
  QImage image;
  if (!reader.read(&image)) {
    throw EFormatError(name + ": " + reader.errorString().toStdString() + expected);
  }
  std::vector<TColor> colours;
  if (!image.colorTable().isEmpty()) {
    for (const QRgb rgb : image.colorTable()) colours.push_back(FromQRgb(rgb));
    return colours;
  }
  // Any other image: its distinct colours, row by row.
  const QImage plain = image.convertToFormat(QImage::Format_RGB32);
  std::unordered_set<TColor> seen;
  for (int y = 0; y < plain.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(plain.constScanLine(y));
    for (int x = 0; x < plain.width(); ++x) {
      const TColor colour = FromQRgb(row[x]);
      if (!seen.insert(colour).second) continue;
      if (seen.size() > 256) {
        throw EFormatError(name + ": more than 256 colours; expected an image of at most 256");
      }
      colours.push_back(colour);
    }
  }
  return colours;
}

std::vector<std::uint8_t> WritePng(const TPalette& palette) {
  QImage image(16, 16, QImage::Format_Indexed8);
  QList<QRgb> table;
  for (const TColor colour : palette) table << ToQRgb(colour);
  image.setColorTable(table);
  for (int i = 0; i < PaletteSize; ++i) image.setPixel(i % 16, i / 16, static_cast<uint>(i));
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  if (!writer.write(image)) throw EFormatError("the PNG: " + writer.errorString().toStdString());
  return {data.begin(), data.end()};
}

}  // namespace

const TImageCodec& QtImageCodec() {
  static const TImageCodec codec{ReadColours, WritePng};
  return codec;
}
