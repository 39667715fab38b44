/*
 * Turns an image into SVG text, row by row, merging equal neighbours into one-pixel-high
 * rectangles whose coordinates are the image's own pixels.
 */
#include "svg.h"

namespace vorrin::artgen {

QByteArray svgPicture(const QImage &image)
{
    const int w = image.width(), h = image.height();
    QByteArray svg = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n")
        + "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + QByteArray::number(w)
        + "\" height=\"" + QByteArray::number(h) + "\" viewBox=\"0 0 " + QByteArray::number(w) + ' '
        + QByteArray::number(h) + "\" shape-rendering=\"crispEdges\">\n";
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w;) {
            const QRgb colour = image.pixel(x, y);
            int end = x + 1;
            // Alpha takes part in the comparison, so clear and opaque black never share a run.
            while (end < w && image.pixel(end, y) == colour)
                ++end;
            if (qAlpha(colour) != 0) {
                // The mask drops alpha and the padding keeps six digits: blue 255 gives "ff",
                // written as #0000ff.
                svg += "<rect x=\"" + QByteArray::number(x) + "\" y=\"" + QByteArray::number(y)
                    + "\" width=\"" + QByteArray::number(end - x) + "\" height=\"1\" fill=\"#"
                    + QByteArray::number(colour & 0xffffffu, 16).rightJustified(6, '0') + "\"/>\n";
            }
            // Clear runs are stepped over too.
            x = end;
        }
    }
    return svg + "</svg>\n";
}

} // namespace vorrin::artgen
