// The fifteen nib pictures, 32x32 (the switching wall 32x31), 24-bit RGB.

#include "pictures.h"
#include "pixels.h"

#include <array>
#include <numbers>
#include <vector>

namespace vorrin::artgen {

namespace {

// Draws each nib by testing pixel centres against a formula for its shape and painting those
// inside. depthMap turns such a test into distances from the edge, which give the sheep, heart,
// ghost and pill letter their outlines; drawFace, drawTarget, drawSheep and plate each serve two
// pictures or more. Layers cover what was painted before them, so the order of the steps within a
// picture matters, and the seams, where a picture has them, come last. Nothing is kept between
// calls.
constexpr double pi = std::numbers::pi;

// Regular many-sided outline of radius 1; true when (nx, ny) lies inside.
bool inPolygon(double nx, double ny, int sides)
{
    const double step = 2 * pi / sides;
    // Folds the angle into one sector, from one corner to the next. Adding a full turn first keeps
    // it from being negative, which fmod would pass on.
    const double a = std::fmod(std::atan2(ny, nx) + 2 * pi, step);
    // Distance from the centre to the straight side at this angle: with 14 sides it is 1 at a
    // corner and cos(pi / 14), about 0.975, in the middle of a side.
    const double edge = std::cos(pi / sides) / std::cos(a - step / 2);
    return std::hypot(nx, ny) <= edge;
}

// Number of 4-neighbour steps from (x, y) to a pixel outside `inside`;
// 1 means the pixel sits on the shape's edge.
std::vector<int> depthMap(int w, int h, const std::function<bool(int, int)> &inside)
{
    // Pixels inside start at 1000, which must exceed any real depth, since the loop below can only
    // lower a value.
    std::vector<int> depth(std::size_t(w * h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            depth[std::size_t(y * w + x)] = inside(x, y) ? 1000 : 0;
    // Beyond the image counts as outside, so a shape that touches the border gets an edge there
    // and the depths stay finite.
    auto at = [&](int x, int y) {
        return (x < 0 || y < 0 || x >= w || y >= h) ? 0 : depth[std::size_t(y * w + x)];
    };
    // One pass is not enough, because right and lower neighbours are visited later. In a filled
    // 5x5 image, pixel (3, 3) gets 4 in the first pass and its true 2 in the second. Values only
    // fall and stay at least 1, so the loop ends.
    for (bool changed = true; changed;) {
        changed = false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int &d = depth[std::size_t(y * w + x)];
                if (d == 0)
                    continue;
                const int n
                    = 1 + std::min({at(x - 1, y), at(x + 1, y), at(x, y - 1), at(x, y + 1)});
                if (n < d) {
                    d = n;
                    changed = true;
                }
            }
    }
    return depth;
}

// Steel plate of the wall; the switching wall is drawn over a copy of it.
QImage plate()
{
    // Brightness across the plate: a polished cylinder, highlight left of centre.
    static constexpr std::array<int, 32> shade
        = {72,  86,  100, 114, 128, 142, 156, 170, 184, 198, 210, 222, 232, 240, 247, 252,
           252, 247, 238, 226, 212, 198, 184, 170, 156, 142, 128, 114, 100, 88,  78,  70};
    QImage img = canvas(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            int g = shade[std::size_t(x)];
            if (y == 0 || y == 31) // rolled top and bottom edges
                g = g * 3 / 4;
            // The slight blue tint is capped: 252 + 6 would pass 255, and qRgb keeps just the low
            // eight bits.
            img.setPixel(x, y, qRgb(g, g, std::min(255, g + 6)));
        }
    // A centre of 4.5 is the middle of pixel 4, so each screw is symmetric about one pixel.
    for (double cy : {4.5, 27.5})
        for (double cx : {4.5, 27.5}) {
            disc(img, cx, cy, 2.6, black);
            put(img, int(cx) - 1, int(cy) - 1, qRgb(64, 64, 68)); // glint on the screw head
        }
    return img;
}

void drawTarget(QImage &img, double r, QRgb body, QRgb ring)
{
    const double cx = 16.5, cy = 16.5;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double d = dist(x, y, cx, cy);
            if (d > r)
                continue;
            // The bands scale with r: for 12.5 the ring runs from 7.25 to 10.25 and the centre
            // spot reaches 3.25. Pixels beyond r keep the canvas colour.
            const bool isRing = (d > r * 0.58 && d <= r * 0.82) || d <= r * 0.26;
            img.setPixel(x, y, isRing ? ring : body);
        }
}

QImage drawSheep(int dx, QRgb fleece)
{
    const QRgb outline = qRgb(150, 150, 150);
    const QRgb wool = qRgb(250, 250, 250);
    // dx goes into this centre and into each put below, so the whole animal moves as one.
    const double cx = 16.0 + dx; // between pixels 15 and 16: x mirrors to 31 - x
    QImage img = canvas(32, 32);

    // Fleece: a wide oval ringed with bumps so the edge reads as wool.
    auto inFleece = [cx](int x, int y) {
        const double cy = 17.5, rx = 10.0, ry = 5.5;
        const double ex = (x + 0.5 - cx) / rx, ey = (y + 0.5 - cy) / ry;
        if (ex * ex + ey * ey <= 1.0)
            return true;
        // Twelve bumps of radius 2.7, 30 degrees apart and starting at 15, sit on the rim of the
        // oval; a pixel in the oval or in one of them is fleece.
        for (int i = 0; i < 12; ++i) {
            const double a = 2 * pi * i / 12 + pi / 12;
            if (dist(x, y, cx + rx * std::cos(a), cy + ry * std::sin(a)) <= 2.7)
                return true;
        }
        return false;
    };
    // Legs first so the fleece hangs over their tops: a front and a back pair.
    for (int lx : {8, 11, 19, 22})
        for (int y = 23; y <= 29; ++y) {
            // Each leg is two columns wide, light on the left and grey on the right, with a foot
            // row in grey throughout.
            put(img, lx + dx, y, y == 29 ? outline : wool);
            put(img, lx + 1 + dx, y, outline);
        }
    // Depth 1 becomes the outline. Testing the joined shape leaves no outline where bumps overlap
    // the oval.
    const auto depth = depthMap(32, 32, inFleece);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int d = depth[std::size_t(y * 32 + x)];
            if (d > 0)
                img.setPixel(x, y, d == 1 ? outline : fleece);
        }
    // A few curls in the wool.
    const int marks[][2] = {{7, 16}, {11, 21}, {19, 20}, {22, 15}, {14, 24}};
    // Each mark is a two-pixel diagonal: {7, 16} paints (7, 16) and (8, 17).
    for (const auto &m : marks) {
        put(img, m[0] + dx, m[1], black);
        put(img, m[0] + 1 + dx, m[1] + 1, black);
    }

    // Head on top of the fleece, narrowing to the muzzle.
    auto inFace = [cx](int x, int y) {
        const double py = y + 0.5 - 7.5;
        // Below its centre the head loses 0.3 of its half width for each row: at y = 12, py is 5
        // and rx is 3.9.
        const double rx = py > 0 ? 5.4 - py * 0.3 : 5.4;
        const double ex = (x + 0.5 - cx) / rx, ey = py / 5.5;
        return ex * ex + ey * ey <= 1.0;
    };
    // A depth map of its own gives the head a closed outline even where it lies over the fleece.
    // Its inside stays wool whatever the fleece colour is.
    const auto face = depthMap(32, 32, inFace);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int d = face[std::size_t(y * 32 + x)];
            if (d > 0)
                img.setPixel(x, y, d == 1 ? outline : wool);
        }
    // Small horns at the top corners of the head.
    for (auto [x, y] :
         std::array<std::pair<int, int>, 5>{{{12, 2}, {11, 1}, {11, 2}, {10, 2}, {10, 3}}}) {
        // Mirrored first and shifted afterwards, so the pair stays even about the moved centre: 12
        // pairs with 19. The eyes at 13 and 18 follow the same rule.
        put(img, x + dx, y, outline);
        put(img, 31 - x + dx, y, outline);
    }
    for (int y : {6, 7}) {
        put(img, 13 + dx, y, black);
        put(img, 18 + dx, y, black);
    }
    put(img, 15 + dx, 11, outline); // nose
    put(img, 16 + dx, 11, outline);
    return img;
}

} // namespace

void drawFace(QImage &img, double cx, double cy, double rx, double ry, bool rainbow)
{
    static constexpr std::array<QRgb, 6> bands
        = {qRgb(255, 0, 0), qRgb(255, 128, 0), qRgb(255, 255, 0),
           qRgb(0, 210, 0), qRgb(0, 255, 255), qRgb(0, 64, 255)};
    const int sides = 14;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            // Scaled so that the outline has radius 1 in both directions; unequal rx and ry
            // stretch the polygon into an oval.
            const double nx = (x + 0.5 - cx) / rx, ny = (y + 0.5 - cy) / ry;
            if (!inPolygon(nx, ny, sides))
                continue;
            QRgb c;
            if (rainbow) {
                // Height from 0 at the top to 1 at the bottom, plus a wave that bends the bands.
                // The middle gives 0.5 and band 3; near the bottom the wave can lift the value to
                // 1.045, which would be band 6, hence the clamp.
                const double v = (ny + 1.0) / 2.0 + 0.07 * std::sin(nx * 7.0);
                c = bands[std::size_t(std::clamp(int(v * 6), 0, 5))];
            } else {
                // Purple, darkest at the middle, in a few rings.
                const double t = std::round(std::hypot(nx, ny) * 5.0) / 5.0;
                // t moves in steps of a fifth, which makes the rings: a distance of 0.47 rounds to
                // 0.4.
                c = lerp(qRgb(75, 0, 75), qRgb(173, 0, 173), t);
            }
            img.setPixel(x, y, c);
        }
    // Eye up and to the right, looking the way the mouth points.
    const double ex = cx + 0.32 * rx, ey = cy - 0.5 * ry;
    // One radius for both directions, taken from the smaller side, keeps the eye round on an oval
    // face; its inner half is the pupil.
    const double er = 0.2 * std::min(rx, ry);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const double d = std::hypot((x + 0.5 - ex) / er, (y + 0.5 - ey) / er);
            if (d <= 1.0)
                img.setPixel(x, y, d <= 0.5 ? black : white);
        }
    // Closed mouth: a thin line from the centre to the right rim.
    const int mouthY = int(cy + 0.08 * ry);
    // One row for the nibs (14.5 / 16 rounds to 1), two for the logo (27.5 / 16 rounds to 2).
    const int thick = std::max(1, int(std::lround(ry / 16)));
    // Runs towards the image's right edge and lets the polygon test end the line at the rim.
    // setPixel is not guarded here, so the mouth rows must lie inside the image.
    for (int t = 0; t < thick; ++t)
        for (int x = int(cx); x < img.width(); ++x) {
            const double nx = (x + 0.5 - cx) / rx, ny = (mouthY + t + 0.5 - cy) / ry;
            if (inPolygon(nx, ny, sides))
                img.setPixel(x, mouthY + t, black);
        }
}

QImage vorrin()
{
    QImage img = canvas(32, 32);
    drawFace(img, 16.5, 16.5, 14.5, 14.5, true);
    seamLeft(img);
    seamTop(img);
    return img;
}

QImage brannock()
{
    QImage img = canvas(32, 32);
    drawFace(img, 16.5, 16.5, 14.5, 14.5, false);
    seamLeft(img);
    seamTop(img);
    return img;
}

QImage wall()
{
    return plate();
}

QImage diamond()
{
    const QRgb cyan = qRgb(0, 255, 255);
    QImage img = canvas(32, 32);
    // Outline: table on top, crown widening to the girdle, point below.
    const int outline[][4] = {{10, 6, 21, 6},
                              {10, 6, 3, 12},
                              {21, 6, 28, 12},
                              {3, 12, 28, 12},
                              {3, 12, 15, 28},
                              {28, 12, 16, 28},
                              {15, 28, 16, 28},
                              // crown facets
                              {10, 6, 6, 12},
                              {10, 6, 15, 12},
                              {21, 6, 16, 12},
                              {21, 6, 25, 12},
                              // pavilion facets
                              {10, 12, 15, 28},
                              {21, 12, 16, 28}};
    // The lines go first because they separate the facets that the floods below fill.
    for (const auto &l : outline)
        line(img, l[0], l[1], l[2], l[3], white);

    // Cyan where x + y is odd and black elsewhere, a half tone made of two colours.
    auto checker = [cyan](int x, int y) { return (x + y) % 2 ? cyan : black; };
    auto solid = [cyan](int, int) { return cyan; };
    // Each seed has to stand inside its facet and not on a line. The tips leave little room: on
    // row 10 the left one lies between lines near x = 5 and x = 7, so 6 is the pixel left.
    flood(img, 6, 10, solid);    // crown, left tip
    flood(img, 10, 10, checker); // crown, left
    flood(img, 15, 8, solid);    // table
    flood(img, 21, 10, checker); // crown, right
    flood(img, 25, 10, solid);   // crown, right tip
    flood(img, 8, 14, checker);  // pavilion, left
    flood(img, 15, 16, solid);   // pavilion, middle
    flood(img, 23, 14, checker); // pavilion, right
    seamLeft(img);
    seamTop(img);
    return img;
}

QImage bonus()
{
    QImage img = canvas(32, 32);
    // Work along the lolly's axis (u) and across it (v).
    const double sx = 3.0, sy = 3.0, k = std::sqrt(0.5);
    const double r = 5.6, tipU = r, endU = 23.0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double px = x + 0.5 - sx, py = y + 0.5 - sy;
            // The axis runs down and to the right at 45 degrees, and k keeps lengths in pixels.
            // Pixel (10, 10) has px = py = 7.5, so u is about 10.6 and v is 0; v is positive
            // towards the upper right.
            const double u = (px + py) * k, v = (px - py) * k;
            QRgb c = black;
            // Straight sides from tipU to endU, joined to a round cap of radius r around tipU, so
            // that the tip lies at u = 0.
            const bool body
                = (u >= tipU && u <= endU && std::abs(v) <= r) || std::hypot(u - tipU, v) <= r;
            if (body) {
                const double edge = r - std::abs(v);
                const double capEdge = r - std::hypot(u - tipU, v);
                // The cap measures its rim from the circle, the rest from the sides; the flat end
                // gets no rim.
                const bool rim = (u < tipU ? capEdge : edge) < 1.0;
                if (u < 14.0)
                    c = rim ? qRgb(170, 0, 0) : (v > 2.2 ? qRgb(255, 110, 110) : qRgb(235, 20, 20));
                else if (u < 17.5)
                    c = rim ? qRgb(200, 200, 200) : white;
                else
                    c = rim ? qRgb(0, 0, 150) : qRgb(30, 60, 255);
            } else if (u > endU && u <= 35.0 && std::abs(v) <= 1.3) {
                // The stick begins where the body ends, with a bright core 1.2 pixels wide.
                c = std::abs(v) <= 0.6 ? qRgb(255, 200, 40) : qRgb(220, 140, 0);
            }
            img.setPixel(x, y, c);
        }
    // The loop above sets each of the 32x32 pixels, background included, so seams drawn earlier
    // would be lost.
    seamLeft(img);
    seamBottom(img);
    return img;
}

QImage extraLife()
{
    QImage img = canvas(32, 32);
    // Classic heart curve, scaled to fill the square.
    const double s = 12.7, cx = 16.5, cy = 17.9;
    auto inside = [&](int x, int y) {
        // Rows grow downwards while the curve has its lobes at positive y, hence the minus sign.
        // At the centre a is close to -1 and the result negative, which means inside.
        const double hx = (x + 0.5 - cx) / s, hy = -(y + 0.5 - cy) / s;
        const double a = hx * hx + hy * hy - 1.0;
        return a * a * a - hx * hx * hy * hy * hy <= 0.0;
    };
    const auto depth = depthMap(32, 32, inside);
    static constexpr std::array<QRgb, 4> ramp
        = {qRgb(205, 165, 170), qRgb(185, 0, 10), qRgb(215, 0, 15), qRgb(250, 20, 25)};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int d = depth[std::size_t(y * 32 + x)];
            // Depth 1 takes the pale rim, 2 and 3 the darker reds, and 4 or more the last,
            // brightest entry.
            if (d > 0)
                img.setPixel(x, y, ramp[std::size_t(std::min(d, 4) - 1)]);
        }
    // Small shine on the left lobe.
    for (auto [x, y] : std::array<std::pair<int, int>, 4>{{{8, 7}, {9, 7}, {7, 8}, {7, 9}}})
        put(img, x, y, qRgb(255, 140, 140));
    seamLeft(img);
    seamTop(img);
    return img;
}

QImage point()
{
    QImage img = canvas(32, 32);
    const double bx = 16.5, by = 24.0;
    struct Leaflet {
        double angle, length, width;
    };
    // Degrees from straight up; the middle leaflet is the longest.
    const Leaflet leaflets[] = {{0, 21, 3.4},  {-28, 18, 3.1}, {28, 18, 3.1}, {-56, 14, 2.7},
                                {56, 14, 2.7}, {-86, 9, 2.0},  {86, 9, 2.0}};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double px = x + 0.5 - bx, py = y + 0.5 - by;
            for (const Leaflet &l : leaflets) {
                const double a = l.angle * pi / 180.0;
                const double dx = std::sin(a), dy = -std::cos(a);
                // u runs along the leaflet from the base and v across it. For the upright one u is
                // -py and v is -px, so its shaded side is the left.
                const double u = px * dx + py * dy, v = px * dy - py * dx;
                if (u < 1.5 || u > l.length)
                    continue;
                const double t = u / l.length;
                // Lance shape, widest a third of the way out, with saw-tooth edges.
                double half = l.width * std::sin(pi * std::pow(t, 0.75));
                // The fraction climbs from 0 to 1 over three pixels and drops back, so the edge
                // swells from 65% to the full width and then cuts in: one tooth.
                half *= 0.65 + 0.35 * std::fmod(u / 3.0, 1.0);
                if (std::abs(v) > half)
                    continue;
                QRgb c = qRgb(40, 165, 40);
                // The midrib is tested before the edge, so it stays visible where the leaflet is
                // narrow.
                if (std::abs(v) < 0.5)
                    c = qRgb(110, 205, 70); // midrib
                else if (std::abs(v) > half - 0.9)
                    c = qRgb(20, 105, 25);
                else if (v > 0)
                    c = qRgb(30, 135, 35); // shaded side
                img.setPixel(x, y, c);
                break;
            }
        }
    // The stem is drawn after the leaflets and covers their lower ends.
    for (int y = 22; y <= 28; ++y) {
        put(img, 16, y, qRgb(60, 150, 40));
        put(img, 17, y, qRgb(35, 110, 30));
    }
    put(img, 16, 29, qRgb(70, 45, 20)); // cut stub
    put(img, 17, 29, qRgb(50, 30, 15));
    put(img, 16, 30, qRgb(50, 30, 15));
    seamLeft(img);
    seamBottom(img);
    return img;
}

QImage pill()
{
    QImage img = canvas(32, 32);
    const double cx = 16.5, cy = 16.5, r = 14.0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double d = dist(x, y, cx, cy) / r;
            if (d > 0.98)
                continue;
            // Off-white face rolling off to grey at the rim, in a few steps.
            const double t = std::round(std::clamp((d - 0.55) / 0.45, 0.0, 1.0) * 4.0) / 4.0;
            // t has five values from 0 to 1: at d = 0.8, 0.25 / 0.45 is about 0.56 and rounds to
            // 0.5, halfway to grey. Up to d = 0.55 the face stays plain.
            QRgb c = lerp(qRgb(242, 240, 232), qRgb(140, 140, 142), t);
            const double hx = (x + 0.5 - cx) / r, hy = (y + 0.5 - cy) / r;
            // Warm crescent of light on the left.
            if (hx < -0.4 && std::abs(hy) < 0.55 && d > 0.6 && d < 0.86)
                c = std::abs(hy) < 0.3 ? qRgb(255, 226, 180) : qRgb(246, 228, 200);
            img.setPixel(x, y, c);
        }
    // The letter E, filled dark and outlined darker.
    auto inE = [](int x, int y) {
        if (x < 10 || x > 21 || y < 8 || y > 24)
            return false;
        // Spine four columns wide, top and bottom bars four rows high, and a middle bar of three
        // rows that stops two columns short.
        return x <= 13 || y <= 11 || y >= 21 || (y >= 15 && y <= 17 && x <= 19);
    };
    // The outline takes the outermost pixel of each stroke, so the middle bar keeps a single
    // lighter row.
    const auto depth = depthMap(32, 32, inE);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int d = depth[std::size_t(y * 32 + x)];
            if (d > 0)
                img.setPixel(x, y, d == 1 ? qRgb(40, 40, 40) : qRgb(92, 92, 92));
        }
    seamLeft(img);
    return img;
}

QImage sheep()
{
    return drawSheep(0, qRgb(250, 250, 250));
}

QImage evilSheep()
{
    // One column further right than the plain sheep; the grey reaches just the fleece, as
    // drawSheep gives head and legs their own colours.
    return drawSheep(1, qRgb(117, 117, 117));
}

QImage ghost()
{
    QImage img = canvas(32, 32);
    const double cx = 16.5, headY = 13.0, r = 11.0;
    const double left = cx - r, width = 2 * r;
    auto inside = [&](int x, int y) {
        const double px = x + 0.5, py = y + 0.5;
        if (px < left || px > left + width)
            return false;
        // At headY the circle is as wide as the body, so the head passes into the straight sides
        // without a step.
        if (py <= headY)
            return dist(x, y, cx, headY) <= r;
        // Hem of four points hanging below the body.
        const double f = std::fmod((px - left) / (width / 4), 1.0);
        // Each point is 5.5 pixels wide; f runs from 0 to 1 across it, and the hem drops from 24
        // at its sides to 29 in the middle.
        const double hem = 24.0 + 5.0 * (1.0 - std::abs(2.0 * f - 1.0));
        return py <= hem;
    };
    const auto depth = depthMap(32, 32, inside);
    Dither rng(0x5eed);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int d = depth[std::size_t(y * 32 + x)];
            // Rolled before the test for outside, so each pixel uses one roll and a change of the
            // shape does not shift the speckles elsewhere.
            const int roll = rng.below(10);
            if (d == 0)
                continue;
            QRgb c = qRgb(246, 240, 214);
            if (d == 1)
                c = qRgb(205, 196, 165);
            else if (roll < 2)
                c = qRgb(222, 212, 180);
            else if (roll == 2)
                c = qRgb(255, 253, 240);
            img.setPixel(x, y, c);
        }
    for (int ex : {11, 20})
        for (int y = 10; y <= 13; ++y) {
            // The right column of each eye is darker below its top row, which gives the eye some
            // depth.
            put(img, ex, y, qRgb(230, 0, 0));
            put(img, ex + 1, y, y == 10 ? qRgb(230, 0, 0) : qRgb(150, 0, 0));
        }
    seamLeft(img);
    seamBottom(img);
    return img;
}

QImage teleporterHidden()
{
    QImage img = canvas(32, 32);
    drawTarget(img, 12.5, qRgb(0, 0, 255), qRgb(0, 255, 255));
    seamLeft(img);
    seamTop(img);
    return img;
}

QImage teleporterVisible()
{
    QImage img = canvas(32, 32);
    // Larger than the hidden one, 14.2 against 12.5, with the rings growing in proportion.
    drawTarget(img, 14.2, qRgb(255, 122, 0), qRgb(165, 46, 0));
    seamLeft(img);
    seamTop(img);
    return img;
}

QImage switchWall()
{
    const QImage steel = plate();
    QImage img = canvas(32, 31);
    // Pixels with an even x + y keep the steel, the others turn dark grey. With 31 rows the
    // plate's darkened bottom row is left out, while the top one stays.
    for (int y = 0; y < 31; ++y)
        for (int x = 0; x < 32; ++x)
            img.setPixel(x, y, (x + y) % 2 ? qRgb(52, 54, 53) : steel.pixel(x, y));
    return img;
}

QImage blank()
{
    QImage img = canvas(32, 32, seamColour);
    // Near-white rule, a shade lower on the bottom and right like a bevel.
    for (int i = 0; i < 32; ++i) {
        // The order decides the shared corners: the last turn, i = 31, makes top right and bottom
        // left white again, and bottom right ends in the lower shade.
        img.setPixel(i, 0, qRgb(255, 255, 255));
        img.setPixel(0, i, qRgb(255, 255, 255));
        img.setPixel(i, 31, qRgb(248, 248, 246));
        img.setPixel(31, i, qRgb(248, 248, 246));
    }
    return img;
}

} // namespace vorrin::artgen
