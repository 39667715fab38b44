#pragma once
// Bounds on what a map may hold, far past any real map of a level, so that a hostile file
// cannot make the readers build much or recurse deeply, and the refusals that name them.

#include <QString>

namespace vorrin {

// How deeply layer groups may nest, how many tilesets a map may name, and how much text one
// layer's data may be (a level's layer is a few kilobytes in any form Tiled writes).
inline constexpr int groupDepthLimit = 64;
inline constexpr int tilesetLimit = 32;
inline constexpr qsizetype layerTextLimit = 64 * 1024;
// How many attributes one XML element may have (Tiled writes a few dozen at most), and how
// many elements one XML file may hold (a level's map holds a few hundred).
inline constexpr int attributeLimit = 64;
inline constexpr int elementLimit = 65536;

QString tooDeep();
QString tooManyTilesets();
QString tooMuchText();
QString tooManyAttributes(const QString &element);
QString tooManyElements();
// A layer with more tiles than a level has cells.
QString tooManyCells();

} // namespace vorrin
