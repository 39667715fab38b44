#pragma once
// A level drawn as the editor's grid shows it, as the bytes of a PNG file: the black backdrop
// and every visible cell's picture unscaled from the cell's top left, enlarged by whole pixels.

#include <QByteArray>
#include <QImage>

namespace vorrin {

class LevelGrid;

QByteArray levelPng(const LevelGrid &grid, int scale);

// A picture as the bytes of a PNG file.
QByteArray pngBytes(const QImage &image);

} // namespace vorrin
