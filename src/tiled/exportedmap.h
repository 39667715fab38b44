#pragma once
// A level as the map that export writes: the nib tileset (the 15 nibs in table order, then one
// tile for each code outside the table with the picture its cells show) and each cell's tile.

#include "model/levelgrid.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <array>

namespace vorrin {

struct ExportTile {
    char code;
    int picture;  // index into nibTable of the picture the editor shows
    QString type; // the nib's name; empty for a code outside the table
};

struct ExportedMap {
    QList<ExportTile> tiles;
    std::array<int, cellCount> cellTiles{}; // index into tiles, cell by cell
    QString image;                          // the tileset picture's file name, relative to the map
};

ExportedMap exportedMap(const LevelGrid &grid, const QString &image);

// The tiles side by side in one row; a picture shorter than a tile sits on the black backdrop.
QImage tilesetImage(const ExportedMap &map);

QByteArray tmxText(const ExportedMap &map);
QByteArray tmjText(const ExportedMap &map);

} // namespace vorrin
