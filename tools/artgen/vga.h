/*
 * Holds a fixed table of sixteen opaque colours, five of which also have names for direct use. The
 * table takes those five from the named constants, so a change to one changes both.
 */
#pragma once
// The sixteen colours of the classic VGA text palette, in their usual
// index order; window icons use nothing else.

#include <QRgb>

#include <array>

namespace vorrin::artgen::vga {

inline constexpr QRgb black = qRgb(0, 0, 0);
inline constexpr QRgb grey = qRgb(128, 128, 128);
inline constexpr QRgb silver = qRgb(192, 192, 192);
inline constexpr QRgb yellow = qRgb(255, 255, 0);
inline constexpr QRgb white = qRgb(255, 255, 255);

// The position matters: bit 0 of the index stands for red, bit 1 for green, bit 2 for blue, and
// bit 3 raises 128 to 255. Index 3 is (128, 128, 0) and 11 is (255, 255, 0). Silver at 7 and grey
// at 8 are the exceptions.
inline constexpr std::array<QRgb, 16> palette = {black,
                                                 qRgb(128, 0, 0),
                                                 qRgb(0, 128, 0),
                                                 qRgb(128, 128, 0),
                                                 qRgb(0, 0, 128),
                                                 qRgb(128, 0, 128),
                                                 qRgb(0, 128, 128),
                                                 silver,
                                                 grey,
                                                 qRgb(255, 0, 0),
                                                 qRgb(0, 255, 0),
                                                 yellow,
                                                 qRgb(0, 0, 255),
                                                 qRgb(255, 0, 255),
                                                 qRgb(0, 255, 255),
                                                 white};

} // namespace vorrin::artgen::vga
