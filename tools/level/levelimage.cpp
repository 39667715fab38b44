#include "levelimage.h"

#include "model/levelgrid.h"
#include "model/levelpainter.h"
#include "model/nibart.h"
#include "model/nibtable.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <vector>

#include <png.h>

namespace vorrin {

namespace {

constexpr int bytesPerPixel = 3; // 8-bit RGB, as the PNG stores it

// A picture's rows as 8-bit RGB.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<png_byte> pixels;

    const png_byte *row(int y) const
    {
        return pixels.data() + std::size_t(y) * width * bytesPerPixel;
    }
};

void toRgb(const QRgb *from, int width, png_byte *to)
{
    for (const QRgb *end = from + width; from != end; ++from, to += bytesPerPixel) {
        to[0] = png_byte(qRed(*from));
        to[1] = png_byte(qGreen(*from));
        to[2] = png_byte(qBlue(*from));
    }
}

// Each nib's picture as the grid paints it over the black backdrop, converted once.
const std::array<RgbPicture, nibTable.size()> &nibRgbPictures()
{
    static const std::array<RgbPicture, nibTable.size()> pictures = [] {
        std::array<RgbPicture, nibTable.size()> converted;
        for (std::size_t nib = 0; nib < nibTable.size(); ++nib) {
            const QImage &picture = nibPicture(int(nib));
            QImage painted(picture.size(), QImage::Format_RGB32);
            painted.fill(Qt::black);
            QPainter(&painted).drawImage(0, 0, picture);
            RgbPicture &rgb = converted[nib];
            rgb.width = painted.width();
            rgb.height = painted.height();
            rgb.pixels.resize(std::size_t(rgb.width) * rgb.height * bytesPerPixel);
            for (int y = 0; y < rgb.height; ++y)
                toRgb(reinterpret_cast<const QRgb *>(painted.constScanLine(y)), rgb.width,
                      rgb.pixels.data() + std::size_t(y) * rgb.width * bytesPerPixel);
        }
        return converted;
    }();
    return pictures;
}

// Line y of the level at its own size: black, and over it every visible cell's picture that
// reaches the line, in the order the grid paints them.
void levelRow(const LevelGrid &grid, int y, int tallest, png_byte *row)
{
    constexpr int width = gridColumns * cellPixels;
    const auto &pictures = nibRgbPictures();
    std::memset(row, 0, std::size_t(width) * bytesPerPixel);
    const int firstRow = std::max(0, y - tallest + 1) / cellPixels;
    const int lastRow = std::min(y / cellPixels, gridRows - 1);
    for (int cell = firstRow * gridColumns; cell < (lastRow + 1) * gridColumns; ++cell) {
        const Cell &shown = grid.cell(cell);
        const RgbPicture &picture = pictures[std::size_t(shown.picture)];
        const int left = (cell % gridColumns) * cellPixels;
        const int line = y - (cell / gridColumns) * cellPixels;
        if (!shown.visible || line >= picture.height)
            continue;
        const int pixels = std::min(picture.width, width - left);
        png_byte *to = row + left * bytesPerPixel;
        if (pixels == cellPixels) // a copy of known length, made inline: the usual picture
            std::memcpy(to, picture.row(line), cellPixels * bytesPerPixel);
        else
            std::memcpy(to, picture.row(line), std::size_t(pixels) * bytesPerPixel);
    }
}

// Each pixel becomes a scale by scale block: sharp, with no smoothing at the edges.
void enlargeRow(const png_byte *from, int width, int scale, png_byte *to)
{
    for (int x = 0; x < width; ++x, from += bytesPerPixel) {
        for (int copy = 0; copy < scale; ++copy, to += bytesPerPixel)
            std::memcpy(to, from, bytesPerPixel);
    }
}

void appendToBytes(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<QByteArray *>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char *>(data), qsizetype(length));
}

// Row y of a picture as 8-bit RGB pixels; it may be the same buffer every time.
using RgbRows = std::function<const png_byte *(int y)>;

// false when libpng failed. No C++ object lives in this frame, which libpng leaves by a long
// jump on a failure.
bool writeRgbRows(png_structp png, png_infop info, int width, int height, const RgbRows &rows,
                  QByteArray *bytes)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, bytes, appendToBytes, nullptr);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, rows(y));
    png_write_end(png, info);
    return true;
}

// Written with libpng itself: Qt's writer leaves libpng to try every row filter on every
// row, most of a render's time. No filter and zlib's fastest level cost a few per cent of
// file size.
QByteArray pngOfRows(int width, int height, const RgbRows &rows)
{
    QByteArray bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool written = info && writeRgbRows(png, info, width, height, rows, &bytes);
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return written ? bytes : QByteArray();
}

} // namespace

// Each row is made from the nib pictures, converted to RGB once, rather than painted and then
// converted pixel by pixel.
QByteArray levelPng(const LevelGrid &grid, int scale)
{
    constexpr int width = gridColumns * cellPixels;
    constexpr int height = gridRows * cellPixels;
    int tallest = 0;
    for (const RgbPicture &picture : nibRgbPictures())
        tallest = std::max(tallest, picture.height);
    std::vector<png_byte> row(std::size_t(width) * bytesPerPixel);
    std::vector<png_byte> large(scale == 1 ? 0 : row.size() * scale);
    return pngOfRows(width * scale, height * scale, [&](int y) -> const png_byte * {
        if (y % scale != 0)
            return large.data(); // the rows of one enlarged line are alike
        levelRow(grid, y / scale, tallest, row.data());
        if (scale == 1)
            return row.data();
        enlargeRow(row.data(), width, scale, large.data());
        return large.data();
    });
}

// The pixels are the picture's own, 8-bit RGB.
QByteArray pngBytes(const QImage &picture)
{
    const QImage image = picture.format() == QImage::Format_RGB32
        ? picture
        : picture.convertToFormat(QImage::Format_RGB32);
    std::vector<png_byte> row(std::size_t(image.width()) * bytesPerPixel);
    return pngOfRows(image.width(), image.height(), [&](int y) {
        toRgb(reinterpret_cast<const QRgb *>(image.constScanLine(y)), image.width(), row.data());
        return static_cast<const png_byte *>(row.data());
    });
}

} // namespace vorrin
