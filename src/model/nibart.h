#pragma once
// The pictures built into the program: nib pictures, the logo and the two window icons.

#include <QIcon>
#include <QImage>

namespace vorrin {

// The picture of nibTable[nib], as a palette picture and every cell of that nib show it.
const QImage &nibPicture(int nib);
QImage logoPicture();
QIcon editorIcon();
QIcon chooserIcon();

} // namespace vorrin
