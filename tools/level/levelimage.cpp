#include "levelimage.h"

#include "model/levelgrid.h"
#include "model/levelpainter.h"

#include <QPainter>

#include <algorithm>
#include <vector>

#include <png.h>

namespace vorrin {

namespace {

// Each pixel becomes a scale by scale block: sharp, with no smoothing at the edges.
QImage enlarge(const QImage &image, int scale)
{
    QImage large(image.size() * scale, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        auto *to = reinterpret_cast<QRgb *>(large.scanLine(y * scale));
        for (int x = 0; x < image.width(); ++x)
            std::fill_n(to + x * scale, scale, from[x]);
        for (int copy = 1; copy < scale; ++copy)
            std::copy_n(to, large.width(),
                        reinterpret_cast<QRgb *>(large.scanLine(y * scale + copy)));
    }
    return large;
}

} // namespace

QImage levelImage(const LevelGrid &grid, int scale)
{
    QImage image(gridColumns * cellPixels, gridRows * cellPixels, QImage::Format_RGB32);
    // The editor's backdrop behind the grid is black, its border too, and exactly as large
    // as the grid: it shows below a switching wall and wherever a cell is hidden.
    image.fill(Qt::black);
    QPainter painter(&image);
    paintCells(painter, grid, image.rect());
    painter.end();
    return scale == 1 ? image : enlarge(image, scale);
}

namespace {

void appendToBytes(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<QByteArray *>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char *>(data), qsizetype(length));
}

// The rows as 8-bit RGB; false when libpng failed. No C++ object lives in this frame, which
// libpng leaves by a long jump on a failure.
bool writeRgbRows(png_structp png, png_infop info, const QImage &image, png_bytep row,
                  QByteArray *bytes)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, bytes, appendToBytes, nullptr);
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const auto *pixel = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        png_bytep out = row;
        for (const QRgb *end = pixel + width; pixel != end; ++pixel, out += 3) {
            out[0] = png_byte(qRed(*pixel));
            out[1] = png_byte(qGreen(*pixel));
            out[2] = png_byte(qBlue(*pixel));
        }
        png_write_row(png, row);
    }
    png_write_end(png, info);
    return true;
}

} // namespace

// Written with libpng itself: Qt's writer leaves libpng to try every row filter on every
// row, most of a render's time. No filter and zlib's fastest level cost a few per cent of
// file size. The pixels are the picture's own, 8-bit RGB.
QByteArray pngBytes(const QImage &picture)
{
    const QImage image = picture.format() == QImage::Format_RGB32
        ? picture
        : picture.convertToFormat(QImage::Format_RGB32);
    QByteArray bytes;
    std::vector<png_byte> row(std::size_t(image.width()) * 3);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool written = info && writeRgbRows(png, info, image, row.data(), &bytes);
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return written ? bytes : QByteArray();
}

} // namespace vorrin
