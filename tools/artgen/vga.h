// The sixteen colours of the classic VGA text palette, in their usual
// index order; window icons use nothing else.
#pragma once

#include <QRgb>

#include <array>

namespace art::vga {

inline constexpr QRgb kBlack = qRgb(0, 0, 0);
inline constexpr QRgb kGrey = qRgb(128, 128, 128);
inline constexpr QRgb kSilver = qRgb(192, 192, 192);
inline constexpr QRgb kYellow = qRgb(255, 255, 0);
inline constexpr QRgb kWhite = qRgb(255, 255, 255);

inline constexpr std::array<QRgb, 16> kPalette = {
    kBlack,           qRgb(128, 0, 0),   qRgb(0, 128, 0), qRgb(128, 128, 0),
    qRgb(0, 0, 128),  qRgb(128, 0, 128), qRgb(0, 128, 128), kSilver,
    kGrey,            qRgb(255, 0, 0),   qRgb(0, 255, 0), kYellow,
    qRgb(0, 0, 255),  qRgb(255, 0, 255), qRgb(0, 255, 255), kWhite};

} // namespace art::vga
