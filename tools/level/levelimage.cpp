#include "levelimage.h"

#include "model/levelgrid.h"
#include "model/levelpainter.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>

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

QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // Qt spreads 0-100 over zlib's levels 0-9: 15 is level 1, the fastest that still
    // compresses. Writing at the default level took three times as long for files a third smaller.
    writer.setCompression(15);
    writer.write(image);
    return bytes;
}

} // namespace vorrin
