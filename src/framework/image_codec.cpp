#include "framework/image_codec.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <unordered_set>

#include "core/picture/gif_reader.h"
#include "framework/qt_colors.h"

namespace {

// An image this large is no palette: refuse it before decoding it.
constexpr qint64 MostPixels = 4096 * 4096;

// Refuses an image whose header declares more than mostPixels, before any decoding.
void RefuseDeclaredOver(std::span<const std::uint8_t> bytes, const std::string& name,
                        qint64 mostPixels, const std::string& tooLarge) {
  const std::optional<long long> declared = DeclaredImagePixels(bytes);
  if (declared && *declared > mostPixels) throw EFormatError(name + ": " + tooLarge);
}

// Decodes an image of at most mostPixels, by its header or Qt's reading of it before any
// decoding; a larger one is refused with the message tooLarge.
QImage Decode(std::span<const std::uint8_t> bytes, const std::string& name, qint64 mostPixels,
              const std::string& tooLarge, const std::string& expected) {
  const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                  static_cast<qsizetype>(bytes.size()));
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  RefuseDeclaredOver(bytes, name, mostPixels, tooLarge);
  const QSize size = reader.size();
  if (size.isValid() && static_cast<qint64>(size.width()) * size.height() > mostPixels) {
    throw EFormatError(name + ": " + tooLarge);
  }
  QImage image;
  if (!reader.read(&image)) {
    throw EFormatError(name + ": " + reader.errorString().toStdString() + expected);
  }
  return image;
}

std::vector<TColor> ReadColours(std::span<const std::uint8_t> bytes, const std::string& name) {
  const std::string expected = "; expected a PNG, GIF or BMP image";
  const std::string tooLarge = "an image too large for a palette" + expected;
  // A GIF's colour table, as an indexed PNG's or BMP's, repeated colours and all: Qt's reader
  // would give its painted colours.
  if (IsGif(bytes)) {
    RefuseDeclaredOver(bytes, name, MostPixels, tooLarge);
    return ReadGifPicture(bytes, name).ColourTable;
  }
  const QImage image = Decode(bytes, name, MostPixels, tooLarge, expected);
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

// Any picture: its pixels' colours, and an indexed picture's indices too.
TPicture ReadPicture(std::span<const std::uint8_t> bytes, const std::string& name) {
  const QImage image = Decode(bytes, name, LargestPicturePixels,
                              "a picture of more than " + std::to_string(LargestPicturePixels) +
                                  " pixels (8192 x 4096), the most read",
                              "; expected a PNG, GIF, BMP or JPEG picture");
  TPicture picture;
  picture.Width = image.width();
  picture.Height = image.height();
  const auto count = static_cast<std::size_t>(picture.Width) * picture.Height;
  picture.Pixels.resize(count);
  const QImage plain = image.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < plain.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(plain.constScanLine(y));
    TColor* out = picture.Pixels.data() + static_cast<std::size_t>(y) * picture.Width;
    for (int x = 0; x < plain.width(); ++x) out[x] = FromQRgb(row[x]);
  }
  if (image.format() == QImage::Format_Indexed8) {
    for (const QRgb rgb : image.colorTable()) picture.ColourTable.push_back(FromQRgb(rgb));
    picture.Indices.resize(count);
    for (int y = 0; y < image.height(); ++y) {
      const uchar* row = image.constScanLine(y);
      std::copy(row, row + image.width(),
                picture.Indices.begin() + static_cast<std::ptrdiff_t>(y) * picture.Width);
    }
  }
  return picture;
}

std::vector<std::uint8_t> Encode(const QImage& image) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  if (!writer.write(image)) throw EFormatError("the PNG: " + writer.errorString().toStdString());
  return {data.begin(), data.end()};
}

std::vector<std::uint8_t> WriteIndexedPng(int width, int height,
                                          const std::vector<std::uint8_t>& indices,
                                          const TPalette& palette) {
  QImage image(width, height, QImage::Format_Indexed8);
  QList<QRgb> table;
  for (const TColor colour : palette) table << ToQRgb(colour);
  image.setColorTable(table);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = indices.data() + static_cast<std::size_t>(y) * width;
    std::copy(row, row + width, image.scanLine(y));
  }
  return Encode(image);
}

std::vector<std::uint8_t> WritePng(const TPalette& palette) {
  QImage image(16, 16, QImage::Format_Indexed8);
  QList<QRgb> table;
  for (const TColor colour : palette) table << ToQRgb(colour);
  image.setColorTable(table);
  for (int i = 0; i < PaletteSize; ++i) image.setPixel(i % 16, i / 16, static_cast<uint>(i));
  return Encode(image);
}

}  // namespace

const TImageCodec& QtImageCodec() {
  static const TImageCodec codec{ReadColours, WritePng, ReadPicture, WriteIndexedPng};
  return codec;
}
