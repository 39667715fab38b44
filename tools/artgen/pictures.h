#pragma once
// One function per picture. Nibs are 24-bit RGB; icons are ARGB with
// fully opaque or fully clear pixels only.

#include <QImage>

namespace vorrin::artgen {

QImage vorrin();
QImage brannock();
QImage wall();
QImage diamond();
QImage bonus();
QImage extraLife();
QImage point();
QImage pill();
QImage sheep();
QImage evilSheep();
QImage ghost();
QImage teleporterHidden();
QImage teleporterVisible();
QImage switchWall();
QImage blank();

QImage logo();

QImage editorIcon(int size);
QImage chooserIcon(int size);

// Shared by the hero nib and the logo. rx/ry allow a tall face for the
// logo, which is shown squeezed in height.
void drawFace(QImage &img, double cx, double cy, double rx, double ry, bool rainbow);

} // namespace vorrin::artgen
