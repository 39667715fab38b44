#pragma once
// Small pixel helpers shared by the picture functions.

#include <QImage>
#include <QRgb>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace vorrin::artgen {

inline constexpr QRgb black = qRgb(0, 0, 0);
inline constexpr QRgb white = qRgb(255, 255, 255);
// Fill of the blank nib; most nibs reuse it as a seam so neighbours read apart.
inline constexpr QRgb seamColour = qRgb(34, 30, 31);

// Nib pictures are plain 24-bit RGB: no alpha channel ends up in the PNG.
inline QImage canvas(int w, int h, QRgb fill = black)
{
    QImage img(w, h, QImage::Format_RGB888);
    img.fill(fill);
    return img;
}

inline void put(QImage &img, int x, int y, QRgb c)
{
    if (x >= 0 && y >= 0 && x < img.width() && y < img.height())
        img.setPixel(x, y, c);
}

inline QRgb lerp(QRgb a, QRgb b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    auto mix = [t](int p, int q) { return int(std::lround(p + (q - p) * t)); };
    return qRgb(mix(qRed(a), qRed(b)), mix(qGreen(a), qGreen(b)), mix(qBlue(a), qBlue(b)));
}

// Distance from a pixel's centre to a point given in pixel-edge coordinates.
inline double dist(int x, int y, double cx, double cy)
{
    return std::hypot(x + 0.5 - cx, y + 0.5 - cy);
}

inline void disc(QImage &img, double cx, double cy, double r, QRgb c)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (dist(x, y, cx, cy) <= r)
                img.setPixel(x, y, c);
}

// Bresenham: 8-connected, so it also stops a 4-connected flood fill.
void line(QImage &img, int x0, int y0, int x1, int y1, QRgb c);

// Fills the 4-connected region of the seed's colour, colour chosen per pixel.
void flood(QImage &img, int sx, int sy, const std::function<QRgb(int, int)> &paint);

// Seams of the blank's colour along the chosen edges.
void seamLeft(QImage &img);
void seamTop(QImage &img);
void seamBottom(QImage &img);

// Tiny fixed-seed generator so the ghost's grain comes out the same every run.
class Dither
{
public:
    explicit Dither(std::uint32_t seed) : state(seed) { }
    std::uint32_t next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 16;
    }
    int below(int n) { return int(next() % std::uint32_t(n)); }

private:
    std::uint32_t state;
};

} // namespace vorrin::artgen
