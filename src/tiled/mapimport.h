#pragma once
// A Tiled map (TMX or TMJ) read as a level: its layer "level" (or its only tile layer), each
// tile taken as the nib its tileset's code property names. The map comes from a file, or as
// bytes already read together with the folder its external tilesets are named from.

#include "files/failure.h"
#include "files/nativepath.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <variant>

namespace vorrin {

// The map cannot become a level: nothing may be written, and this says why.
struct MapRefusal {
    QString reason;
};

// A file the map needs could not be read.
struct MapTrouble {
    NativePath path;
    Failure failure;
};

struct MapCells {
    QByteArray codes;            // one code a cell, cell by cell
    int turned = 0;              // cells flipped or rotated in Tiled
    QList<NativePath> filesRead; // the map's external tilesets (and the map, when read from one)
};

using MapImport = std::variant<MapCells, MapRefusal, MapTrouble>;

MapImport importMap(const NativePath &path);
// folder: where the map's tileset names are taken from, with its slash, or empty for the
// current folder.
MapImport importMap(const QByteArray &bytes, const NativePath &folder);

} // namespace vorrin
