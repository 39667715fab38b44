// The exported map in TMJ, Tiled's JSON map format, with the fields Tiled 1.8 writes.

#include "model/levelpainter.h"
#include "tiled/exportedmap.h"
#include "tiled/tiledmap.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vorrin {

namespace {

// Describes the picture as a single row of tiles, which is why columns equals the tile count and
// the height is one cell: 5 tiles of 32 pixels make an image 160 wide and 32 high.
QJsonObject tilesetOf(const ExportedMap &map)
{
    QJsonArray tiles;
    for (qsizetype i = 0; i < map.tiles.size(); ++i) {
        // The id is the tile's index in map.tiles, the same index cellTiles holds. The code is
        // written as a string, the one type the reader accepts for it.
        QJsonObject tile{
            {QStringLiteral("id"), int(i)},
            {QStringLiteral("properties"),
             QJsonArray{QJsonObject{{QStringLiteral("name"), codeProperty},
                                    {QStringLiteral("type"), QStringLiteral("string")},
                                    {QStringLiteral("value"), codeText(map.tiles[i].code)}}}},
        };
        if (!map.tiles[i].type.isEmpty())
            tile.insert(QStringLiteral("type"), map.tiles[i].type);
        tiles.append(tile);
    }
    const int count = int(map.tiles.size());
    // The firstgid of 1 goes with the + 1 that tmjText adds to each cell; change them together.
    return {
        {QStringLiteral("columns"), count},
        {QStringLiteral("firstgid"), 1},
        {QStringLiteral("image"), map.image},
        {QStringLiteral("imageheight"), cellPixels},
        {QStringLiteral("imagewidth"), count * cellPixels},
        {QStringLiteral("margin"), 0},
        {QStringLiteral("name"), nibTilesetName},
        {QStringLiteral("spacing"), 0},
        {QStringLiteral("tilecount"), count},
        {QStringLiteral("tileheight"), cellPixels},
        {QStringLiteral("tiles"), tiles},
        {QStringLiteral("tilewidth"), cellPixels},
    };
}

} // namespace

QByteArray tmjText(const ExportedMap &map)
{
    QJsonArray data;
    // In Tiled's formats 0 means an empty cell, so indexes shift by one: index 0 is written as 1,
    // index 4 as 5.
    for (const int tile : map.cellTiles)
        data.append(tile + 1);
    // No encoding is named, so data is a plain array of numbers, which readTmj takes tile by tile.
    // The size comes from the grid, not from the array: cellTiles must hold gridRows times
    // gridColumns entries, or the two disagree.
    const QJsonObject layer{
        {QStringLiteral("data"), data},    {QStringLiteral("height"), gridRows},
        {QStringLiteral("id"), 1},         {QStringLiteral("name"), levelLayerName},
        {QStringLiteral("opacity"), 1},    {QStringLiteral("type"), QStringLiteral("tilelayer")},
        {QStringLiteral("visible"), true}, {QStringLiteral("width"), gridColumns},
        {QStringLiteral("x"), 0},          {QStringLiteral("y"), 0},
    };
    // The next ids must lie above those in use: the one layer has id 1, so the next is 2, and with
    // no objects the next object is 1.
    const QJsonObject root{
        {QStringLiteral("backgroundcolor"), QStringLiteral("#000000")},
        {QStringLiteral("compressionlevel"), -1},
        {QStringLiteral("height"), gridRows},
        {QStringLiteral("infinite"), false},
        {QStringLiteral("layers"), QJsonArray{layer}},
        {QStringLiteral("nextlayerid"), 2},
        {QStringLiteral("nextobjectid"), 1},
        {QStringLiteral("orientation"), QStringLiteral("orthogonal")},
        {QStringLiteral("renderorder"), QStringLiteral("right-down")},
        {QStringLiteral("tileheight"), cellPixels},
        {QStringLiteral("tilesets"), QJsonArray{tilesetOf(map)}},
        {QStringLiteral("tilewidth"), cellPixels},
        {QStringLiteral("type"), QStringLiteral("map")},
        {QStringLiteral("version"), QStringLiteral("1.8")},
        {QStringLiteral("width"), gridColumns},
    };
    // QJsonObject keeps its keys sorted, so the order of the fields above does not affect the
    // text.
    return QJsonDocument(root).toJson();
}

} // namespace vorrin
