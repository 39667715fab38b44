#pragma once
// What import takes from a TMX or TMJ map: its size, its tilesets' code properties and its tile
// layers, or why the file cannot be read as such a map.

#include "files/result.h"
#include "tiled/mapbounds.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace vorrin {

struct MapTileset {
    QString name;
    quint32 firstGid = 0;
    QString source; // an external tileset's file, relative to the map; empty when embedded
    QHash<quint32, QString> codes; // tile id: its code property
};

struct LayerData {
    QString encoding;     // empty (tile by tile), "csv" or "base64"
    QString compression;  // empty, "zlib", "gzip" or "zstd"
    QByteArray text;      // the CSV or base64 text
    QList<quint32> tiles; // given tile by tile
    bool chunked = false; // an infinite map's chunks
};

struct MapLayer {
    QString name;
    int width = 0;
    int height = 0;
    LayerData data;
};

struct TiledMap {
    int width = 0;
    int height = 0;
    int tileWidth = 0;
    int tileHeight = 0;
    bool infinite = false;
    QList<MapTileset> tilesets;
    QList<MapLayer> tileLayers; // in file order, those inside groups too
};

Result<TiledMap> readTmx(const QByteArray &bytes);
Result<TiledMap> readTmj(const QByteArray &bytes);
// An external tileset's file (.tsx, or .tsj in JSON); its first tile number comes from the map.
Result<MapTileset> readTsx(const QByteArray &bytes);
Result<MapTileset> readTsj(const QByteArray &bytes);

// The layer's tile numbers, flip bits included, decoded and decompressed.
Result<QList<quint32>> layerTiles(const LayerData &data);

} // namespace vorrin
