/*
 * Decodes picture bytes with Qt into a TPicture and writes indexed pictures as PNG, the two
 * functions being handed out together as one codec. Decoding runs under a guard that collects what
 * Qt and its libraries say, so that a failure becomes one EImageError with the cause attached. The
 * size is checked first, then the picture is decoded once and unpacked into colours, transparency,
 * colour table and indices.
 */
#include "framework/image_codec.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/io_error.h"
#include "framework/qt_colors.h"

namespace {

// Qt's image plug-ins say what went wrong as warnings, and libpng writes its errors to the
// standard error stream itself: while an image is decoded both are kept for the program's
// own message, never printed.
class TCapturedWarnings {
 public:
  TCapturedWarnings() : Previous(qInstallMessageHandler(Capture)) {
    Current = &Lines;
    // Text already buffered is sent to the real stream before the switch. If the temporary file or
    // the duplicate descriptor can't be had, Saved stays -1, standard error is left alone, and
    // only Qt's own messages are collected.
    std::fflush(stderr);
    Stream = std::tmpfile();
    if (Stream) Saved = ::dup(STDERR_FILENO);
    if (Saved >= 0) ::dup2(::fileno(Stream), STDERR_FILENO);
  }
  ~TCapturedWarnings() {
    Current = nullptr;
    qInstallMessageHandler(Previous);
    Restore();
    if (Stream) std::fclose(Stream);
  }
  TCapturedWarnings(const TCapturedWarnings&) = delete;
  TCapturedWarnings& operator=(const TCapturedWarnings&) = delete;

  // The last thing said, if anything was.
  std::optional<std::string> Last() {
    // Standard error is put back first, which also flushes what was written into the file. The
    // file's lines are added after Qt's messages, so a library's own line, where there is one, is
    // the one returned.
    Restore();
    if (Stream) {
      std::rewind(Stream);
      char line[512];
      while (std::fgets(line, sizeof line, Stream)) {
        const QString text = QString::fromLocal8Bit(line).trimmed();
        if (!text.isEmpty()) Lines.push_back(text.toStdString());
      }
    }
    if (Lines.empty()) return std::nullopt;
    return Lines.back();
  }

 private:
  static void Capture(QtMsgType, const QMessageLogContext&, const QString& text) {
    if (Current) Current->push_back(text.trimmed().toStdString());
  }
  void Restore() {
    if (Saved < 0) return;
    std::fflush(stderr);
    ::dup2(Saved, STDERR_FILENO);
    ::close(Saved);
    // Makes a second call do nothing: the destructor calls this again after Last.
    Saved = -1;
  }
  static inline thread_local std::vector<std::string>* Current = nullptr;
  QtMessageHandler Previous;
  std::vector<std::string> Lines;
  std::FILE* Stream = nullptr;
  int Saved = -1;
};

// Decodes an image of at most mostPixels, refusing a larger one by Qt's reading of its
// header before any decoding.
TPicture Decode(std::span<const std::uint8_t> bytes, long long mostPixels) {
  // Made before the reader so that warnings about the header are caught too, and destroyed after
  // it, which puts standard error back on every way out, exceptions included.
  TCapturedWarnings warnings;
  // Qt refuses to allocate more than 128 MiB for an image by default: a 16-bit picture of
  // the most pixels read takes 8 bytes a pixel.
  QImageReader::setAllocationLimit(static_cast<int>(std::max(128LL, (mostPixels * 8 >> 20) + 1)));
  // This wraps the caller's bytes without copying them, so they must stay in place until the
  // reader is done.
  const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                  static_cast<qsizetype>(bytes.size()));
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  const QSize size = reader.size();
  // Multiplied as long long, since 100000 x 50000 would overflow an int.
  const long long declared = static_cast<long long>(size.width()) * size.height();
  if (size.isValid() && declared > mostPixels) {
    throw EImageError(EImageError::TKind::TooLarge, "too large", declared);
  }
  QImage image;
  if (!reader.read(&image)) {
    // The library's own words, where it gave them, say more than the reader's.
    std::string reason = reader.errorString().toStdString();
    if (const std::optional<std::string> cause = warnings.Last()) reason += " (" + *cause + ")";
    throw EImageError(EImageError::TKind::Unreadable, reason);
  }
  TPicture picture;
  // Taken from the decoded image and not from the header's size: the automatic transform may have
  // turned it, so that 40 x 30 becomes 30 x 40.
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
  if (image.hasAlphaChannel()) {
    const QImage alpha = image.convertToFormat(QImage::Format_ARGB32);
    std::vector<std::uint8_t> clear(count, 0);
    bool any = false;
    for (int y = 0; y < alpha.height(); ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(alpha.constScanLine(y));
      for (int x = 0; x < alpha.width(); ++x) {
        // Transparency is reduced to yes or no at half opacity: alpha 127 is clear, 128 is not.
        // Clear stays empty when no pixel falls under the limit, even if the image has an alpha
        // channel.
        const bool under = qAlpha(row[x]) < 128;
        clear[static_cast<std::size_t>(y) * picture.Width + x] = under ? 1 : 0;
        any |= under;
      }
    }
    if (any) picture.Clear = std::move(clear);
  }
  for (const QRgb rgb : image.colorTable()) picture.ColourTable.push_back(FromQRgb(rgb));
  // Indices are taken only at one byte a pixel; a one-bit image packs eight pixels in a byte and
  // gets a colour table alone. Rows are copied one by one because Qt pads each to a multiple of
  // four bytes: a width of 5 takes 8.
  if (image.format() == QImage::Format_Indexed8) {
    picture.Indices.resize(count);
    for (int y = 0; y < image.height(); ++y) {
      const uchar* row = image.constScanLine(y);
      std::copy(row, row + image.width(),
                picture.Indices.begin() + static_cast<std::ptrdiff_t>(y) * picture.Width);
    }
  }
  return picture;
}

// The indices must hold width x height entries, row after row without padding, each a position in
// the palette. A failed write throws EFormatError with the writer's reason.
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
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  if (!writer.write(image)) throw EFormatError("the PNG: " + writer.errorString().toStdString());
  return {data.begin(), data.end()};
}

}  // namespace

// The codec is built on the first call and lasts until the program ends, so callers may keep the
// reference.
const TImageCodec& QtImageCodec() {
  static const TImageCodec codec{Decode, WriteIndexedPng};
  return codec;
}
