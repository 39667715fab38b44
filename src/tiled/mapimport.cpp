// The checking half of import: a map's size, its level layer, its tilesets' codes and every
// cell's tile, down to the 300 codes of a level or the reason there are none.

#include "tiled/mapimport.h"

#include "model/levelgrid.h"
#include "model/levelpainter.h"
#include "model/nibtable.h"
#include "tiled/mapfile.h"
#include "tiled/mapreading.h"
#include "tiled/tiledmap.h"

#include <QHash>

#include <algorithm>
#include <optional>

namespace vorrin {

namespace {

// A step that could not be taken; nullopt when it was.
using Step = std::optional<std::variant<MapRefusal, MapTrouble>>;

// The file an external tileset names, through the one check every file name from a map
// passes: a NUL would cut the name short and open another file.
std::variant<NativePath, MapRefusal> tilesetPath(const NativePath &folder,
                                                 const MapTileset &tileset)
{
    const auto native = nativePath(tileset.source);
    if (const auto *failure = std::get_if<Failure>(&native)) {
        const QString name = QLatin1Char('"') + tileset.source + QLatin1Char('"');
        if (tileset.source.contains(QChar(u'\0')))
            return MapRefusal{QStringLiteral("the tileset file name %1 holds a NUL character, "
                                             "which no file name can")
                                  .arg(name)};
        return MapRefusal{
            QStringLiteral("the tileset file name %1 is no file name: %2").arg(name, failure->text())};
    }
    // Tiled writes the tileset's name relative to the map's folder.
    return inFolder(folder, std::get<NativePath>(native));
}

// Each file is read once, however many tilesets name it.
Step readExternalTilesets(const NativePath &folder, TiledMap &map, QList<NativePath> &filesRead)
{
    QHash<QByteArray, MapTileset> read;
    for (MapTileset &tileset : map.tilesets) {
        if (tileset.source.isEmpty())
            continue;
        const auto named = tilesetPath(folder, tileset);
        if (const auto *refusal = std::get_if<MapRefusal>(&named))
            return *refusal;
        const NativePath &path = std::get<NativePath>(named);
        if (!read.contains(path.bytes)) {
            QByteArray bytes;
            if (auto failure = readMapFile(path, bytes))
                return MapTrouble{path, *failure};
            filesRead.append(path);
            auto parsed = looksLikeXml(bytes) ? readTsx(bytes) : readTsj(bytes);
            if (const auto *fault = std::get_if<QString>(&parsed))
                return MapRefusal{QStringLiteral("tileset %1: %2").arg(tileset.source, *fault)};
            read.insert(path.bytes, std::get<MapTileset>(parsed));
        }
        const quint32 firstGid = tileset.firstGid;
        tileset = read.value(path.bytes);
        tileset.firstGid = firstGid;
    }
    return std::nullopt;
}

std::optional<QString> sizeFault(const TiledMap &map)
{
    if (map.infinite)
        return QStringLiteral("an infinite map; a level is a fixed map of %1 by %2 tiles "
                              "(Tiled: Map > Map Properties, Infinite off)")
            .arg(gridColumns)
            .arg(gridRows);
    if (map.width != gridColumns || map.height != gridRows)
        return QStringLiteral("the map is %1 by %2 tiles; a level is %3 by %4")
            .arg(map.width)
            .arg(map.height)
            .arg(gridColumns)
            .arg(gridRows);
    if (map.tileWidth != cellPixels || map.tileHeight != cellPixels)
        return QStringLiteral("the map's tiles are %1 by %2 pixels; a level's are %3 by %3")
            .arg(map.tileWidth)
            .arg(map.tileHeight)
            .arg(cellPixels);
    return std::nullopt;
}

std::variant<MapLayer, QString> levelLayer(const TiledMap &map)
{
    const auto named
        = std::count_if(map.tileLayers.cbegin(), map.tileLayers.cend(),
                        [](const MapLayer &layer) { return layer.name == levelLayerName; });
    if (named > 1)
        return QStringLiteral("%1 tile layers are named \"%2\"; keep one")
            .arg(named)
            .arg(levelLayerName);
    if (named == 1)
        return *std::find_if(map.tileLayers.cbegin(), map.tileLayers.cend(),
                             [](const MapLayer &layer) { return layer.name == levelLayerName; });
    if (map.tileLayers.size() == 1)
        return map.tileLayers.first();
    if (map.tileLayers.isEmpty())
        return QStringLiteral("the map has no tile layer");
    return QStringLiteral(
               "the map has %1 tile layers and none is named \"%2\"; name the level's layer so")
        .arg(map.tileLayers.size())
        .arg(levelLayerName);
}

// Every code property of every tileset must be a code a level can hold.
std::optional<QString> codeFault(const TiledMap &map)
{
    for (const MapTileset &tileset : map.tilesets) {
        QList<quint32> ids = tileset.codes.keys();
        std::sort(ids.begin(), ids.end());
        for (const quint32 id : ids) {
            QString reason;
            if (!codeByte(tileset.codes.value(id), reason))
                return QStringLiteral("tileset \"%1\", tile %2: its code %3 %4")
                    .arg(tileset.name)
                    .arg(id)
                    .arg(shownCode(tileset.codes.value(id)), reason);
        }
    }
    return std::nullopt;
}

// The code of tile `tile` (orientation bits cleared); nullopt with the reason when it has none.
std::optional<char> codeOfTile(const TiledMap &map, quint32 tile, QString &reason)
{
    if (tile == 0)
        return blankCode;
    const MapTileset *owner = nullptr;
    for (const MapTileset &tileset : map.tilesets) {
        if (tileset.firstGid <= tile && (!owner || tileset.firstGid > owner->firstGid))
            owner = &tileset;
    }
    if (!owner) {
        reason = QStringLiteral("tile number %1 is in no tileset").arg(tile);
        return std::nullopt;
    }
    const quint32 id = tile - owner->firstGid;
    if (!owner->codes.isEmpty()) {
        if (owner->codes.contains(id))
            return codeByte(owner->codes.value(id), reason);
        reason = QStringLiteral("tile %1 of tileset \"%2\" has no code property")
                     .arg(id)
                     .arg(owner->name);
        return std::nullopt;
    }
    // A tileset with no code property at all is taken to hold the nibs in table order.
    if (id < nibTable.size())
        return nibTable[id].code;
    reason = QStringLiteral("tile %1 of tileset \"%2\" has no code property, and past the %3 "
                            "nibs its place names none")
                 .arg(id)
                 .arg(owner->name)
                 .arg(nibTable.size());
    return std::nullopt;
}


std::variant<MapCells, QString> cellsOf(const TiledMap &map, const MapLayer &layer)
{
    if (layer.data.chunked)
        return QStringLiteral("layer \"%1\" is stored in chunks, as an infinite map's are")
            .arg(layer.name);
    auto tiles = layerTiles(layer.data);
    if (const auto *fault = std::get_if<QString>(&tiles))
        return QStringLiteral("layer \"%1\": %2").arg(layer.name, *fault);
    const QList<quint32> &numbers = std::get<QList<quint32>>(tiles);
    if (layer.width != gridColumns || layer.height != gridRows || numbers.size() != cellCount)
        return QStringLiteral("layer \"%1\" is %2 by %3 tiles with %4 cells; a level's is %5 by %6")
            .arg(layer.name)
            .arg(layer.width)
            .arg(layer.height)
            .arg(numbers.size())
            .arg(gridColumns)
            .arg(gridRows);
    MapCells cells;
    QString firstFault;
    int faults = 0;
    for (int i = 0; i < cellCount; ++i) {
        const quint32 tile = numbers[i] & ~tileOrientationBits;
        cells.turned += tile != numbers[i];
        QString reason;
        if (const auto code = codeOfTile(map, tile, reason)) {
            cells.codes.append(*code);
        } else if (faults++ == 0) {
            firstFault = QStringLiteral("row %1, column %2: %3")
                             .arg(i / gridColumns + 1)
                             .arg(i % gridColumns + 1)
                             .arg(reason);
        }
    }
    if (faults == 1)
        return QStringLiteral("a cell maps to no nib: ") + firstFault;
    if (faults > 1)
        return QStringLiteral("%1 cells map to no nib; the first: %2").arg(faults).arg(firstFault);
    return cells;
}

} // namespace

MapImport importMap(const QByteArray &bytes, const NativePath &folder)
{
    auto read = looksLikeXml(bytes) ? readTmx(bytes) : readTmj(bytes);
    if (const auto *fault = std::get_if<QString>(&read))
        return MapRefusal{*fault};
    TiledMap &map = std::get<TiledMap>(read);
    if (auto fault = sizeFault(map))
        return MapRefusal{*fault};
    auto layer = levelLayer(map);
    if (const auto *fault = std::get_if<QString>(&layer))
        return MapRefusal{*fault};
    QList<NativePath> filesRead;
    if (auto step = readExternalTilesets(folder, map, filesRead)) {
        if (const auto *trouble = std::get_if<MapTrouble>(&*step))
            return *trouble;
        return std::get<MapRefusal>(*step);
    }
    if (auto fault = codeFault(map))
        return MapRefusal{*fault};
    auto cells = cellsOf(map, std::get<MapLayer>(layer));
    if (const auto *fault = std::get_if<QString>(&cells))
        return MapRefusal{*fault};
    MapCells &result = std::get<MapCells>(cells);
    result.filesRead = filesRead;
    return result;
}

MapImport importMap(const NativePath &path)
{
    QByteArray bytes;
    if (auto failure = readMapFile(path, bytes))
        return MapTrouble{path, *failure};
    MapImport imported = importMap(bytes, folderOf(path));
    if (auto *cells = std::get_if<MapCells>(&imported))
        cells->filesRead.prepend(path);
    return imported;
}

} // namespace vorrin
