#pragma once
// Window layouts are given in twips, 1/1440 inch: 15 to a pixel at 96 dots per inch.

#include <QRect>

namespace vorrin::twips {

constexpr int twipsPerPixel = 15;
constexpr int px(int twips)
{
    return twips / twipsPerPixel;
}
constexpr QRect rect(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

} // namespace vorrin::twips
