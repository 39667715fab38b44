/*
 * Draws straight on a QImage for the picture functions: lines, pattern fills and one-pixel seams
 * along an edge. An outline made with line can bound a later flood, so it has to be drawn first.
 * The seams overwrite whatever lies on their edge.
 */
#include "pixels.h"

#include <cstdlib>
#include <vector>

namespace vorrin::artgen {

void line(QImage &img, int x0, int y0, int x1, int y1, QRgb c)
{
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        put(img, x0, y0, c);
        if (x0 == x1 && y0 == y1)
            break;
        // Both tests use this one copy, so a step may move in x and y together. From (0,0) to
        // (3,1) err starts at 2, and the pixels are (0,0), (1,0), (2,1), (3,1).
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void flood(QImage &img, int sx, int sy, const std::function<QRgb(int, int)> &paint)
{
    const int w = img.width(), h = img.height();
    // The seed must lie inside the image: it is read here before any bounds check.
    const QRgb target = img.pixel(sx, sy);
    std::vector<bool> seen(std::size_t(w * h), false);
    std::vector<std::pair<int, int>> todo{{sx, sy}};
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        // Bounds come first, as they guard the index into seen. A pixel can be pushed by several
        // neighbours; later copies are dropped here.
        if (x < 0 || y < 0 || x >= w || y >= h || seen[std::size_t(y * w + x)])
            continue;
        if (img.pixel(x, y) != target)
            continue;
        seen[std::size_t(y * w + x)] = true;
        todo.push_back({x + 1, y});
        todo.push_back({x - 1, y});
        todo.push_back({x, y + 1});
        todo.push_back({x, y - 1});
    }
    // Paint afterwards: a pattern may reuse the target colour.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (seen[std::size_t(y * w + x)])
                img.setPixel(x, y, paint(x, y));
}

void seamLeft(QImage &img)
{
    for (int y = 0; y < img.height(); ++y)
        img.setPixel(0, y, seamColour);
}

void seamTop(QImage &img)
{
    for (int x = 0; x < img.width(); ++x)
        img.setPixel(x, 0, seamColour);
}

void seamBottom(QImage &img)
{
    for (int x = 0; x < img.width(); ++x)
        img.setPixel(x, img.height() - 1, seamColour);
}

} // namespace vorrin::artgen
