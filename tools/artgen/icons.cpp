// The logo and the two window icons.

#include "pictures.h"
#include "pixels.h"
#include "vga.h"

#include <array>
#include <numbers>

namespace vorrin::artgen {

// Draws the logo and both window icons pixel by pixel, each on a fresh image that is handed back,
// with no state kept between calls. The icons start on iconCanvas's transparent square and take
// their colours from vga, because iconDib in main.cpp later looks up each visible pixel in that
// palette. The logo goes into no icon file, so it may blend colours freely.
QImage logo()
{
    QImage img = canvas(60, 79);
    // The logo is shown squeezed to 63 rows, so draw the face tall to
    // come out round on screen.
    drawFace(img, 30.0, 29.0, 22.0, 27.5, true);

    using Glyph = std::array<const char *, 9>;
    static constexpr Glyph v = {"XX....XX", "XX....XX", "XX....XX", ".XX..XX.", ".XX..XX.",
                                ".XX..XX.", "..XXXX..", "..XXXX..", "...XX..."};
    static constexpr Glyph t = {"XXXXXXXX", "XXXXXXXX", "...XX...", "...XX...", "...XX...",
                                "...XX...", "...XX...", "...XX...", "...XX..."};
    const int block = 2, top = 59;
    // Pass 0 lays the whole shadow before pass 1 draws the letter; done block by block, a later
    // block's shadow would cover letter pixels already drawn.
    auto letter = [&](const Glyph &glyph, int left) {
        for (int pass = 0; pass < 2; ++pass) // drop shadow, then the letter
            for (int row = 0; row < 9; ++row)
                for (int col = 0; col < 8; ++col) {
                    if (glyph[std::size_t(row)][col] != 'X')
                        continue;
                    for (int dy = 0; dy < block; ++dy)
                        for (int dx = 0; dx < block; ++dx) {
                            // y - top is at most 8 * 2 + 1 = 17, so dividing by 17 below runs the
                            // blend from exactly 0 to exactly 1.
                            const int x = left + col * block + dx, y = top + row * block + dy;
                            if (pass == 0)
                                put(img, x + 1, y + 1, qRgb(110, 0, 110));
                            else
                                put(img, x, y,
                                    lerp(qRgb(255, 240, 0), qRgb(255, 90, 0), (y - top) / 17.0));
                        }
                }
    };
    letter(v, 11);
    letter(t, 31);
    return img;
}

namespace {

QImage iconCanvas(int size)
{
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}

} // namespace

QImage editorIcon(int size)
{
    QImage img = iconCanvas(size);
    const double c = size / 2.0, r = c - 0.3;
    const double rim = size >= 32 ? 1.4 : 0.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double dx = x + 0.5 - c, dy = y + 0.5 - c;
            const double d = std::hypot(dx, dy);
            if (d > r)
                continue;
            // Clockwise angle from straight up; six wedges of 60 degrees,
            // the first one centred on the top.
            double a = std::atan2(dx, -dy) * 180.0 / std::numbers::pi;
            // atan2 gives -180 to 180, so 360 keeps fmod's result from going negative, and 30 puts
            // the top in the middle of a wedge: 0 becomes 30, wedge 0, yellow; -40 becomes 350,
            // wedge 5, black.
            a = std::fmod(a + 360.0 + 30.0, 360.0);
            const bool yellowWedge = int(a / 60.0) % 2 == 0 && d <= r - rim;
            img.setPixel(x, y, yellowWedge ? vga::yellow : vga::black);
        }
    return img;
}

QImage chooserIcon(int size)
{
    QImage img = iconCanvas(size);
    // Both corners belong to the box, and setPixel needs them inside the image.
    auto box = [&img](int x0, int y0, int x1, int y1, QRgb c) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                img.setPixel(x, y, c);
    };
    // Layout given for 32 pixels; the 16 pixel icon uses its own numbers.
    const bool big = size >= 32;
    const int l = big ? 2 : 1, t = big ? 1 : 0, r = big ? 29 : 14, b = big ? 30 : 15;
    box(l, t, r, b, vga::grey);
    box(l + 1, t + 1, r - 1, b - 1, vga::silver);
    // Rounds the frame by clearing its corners, which has to follow the grey box that painted
    // them; iconDib turns alpha 0 into mask bits.
    for (auto [x, y] : std::array<std::pair<int, int>, 4>{{{l, t}, {r, t}, {l, b}, {r, b}}})
        img.setPixel(x, y, qRgba(0, 0, 0, 0));
    if (big) {
        box(5, 3, 23, 17, vga::white);   // label
        box(25, 3, 27, 6, vga::black);   // write-protect slot
        box(8, 20, 23, 30, vga::grey);   // shutter
        box(17, 22, 20, 28, vga::black); // its window
    } else {
        box(3, 1, 11, 7, vga::white);
        box(12, 1, 13, 2, vga::black);
        box(4, 10, 11, 15, vga::grey);
        box(8, 11, 9, 14, vga::black);
    }
    return img;
}

} // namespace vorrin::artgen
