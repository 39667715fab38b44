#pragma once
// Pixel art as a scalable SVG picture: one rectangle per run of same-coloured pixels in a row,
// drawn with crisp edges, so it scales to any size without blurring a pixel.

#include <QByteArray>
#include <QImage>

namespace vorrin::artgen {

// Fully clear pixels are left out; every other pixel is drawn opaque in its colour.
QByteArray svgPicture(const QImage &image);

} // namespace vorrin::artgen
