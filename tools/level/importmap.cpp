#include "importmap.h"

#include "arguments.h"
#include "files/levelfile.h"
#include "files/leveltext.h"
#include "mapfile.h"
#include "mapreading.h"
#include "model/levelgrid.h"
#include "model/levelpainter.h"
#include "model/nibtable.h"
#include "options.h"
#include "output.h"
#include "tiledmap.h"

#include <algorithm>

namespace vorrin {

namespace {

// Why a map cannot become a level: the import stops, writes nothing and says this.
struct Refusal{
    QString reason;
};
// A file the import needs could not be read.
struct Trouble{
    QString path;
    Failure failure;
};

using Step = std::optional<std::variant<Refusal, Trouble>>;

Step readExternalTilesets(const QString &mapPath, TiledMap &map)
{
    for (MapTileset &tileset : map.tilesets) {
        if (tileset.source.isEmpty())
            continue;
        // Tiled writes the tileset's name relative to the map's folder.
        const QString path = tileset.source.startsWith(QLatin1Char('/'))
            ? tileset.source
            : folderOf(mapPath) + tileset.source;
        QByteArray bytes;
        if (auto failure = readMapFile(path, bytes))
            return Trouble{path, *failure};
        auto read = looksLikeXml(bytes) ? readTsx(bytes) : readTsj(bytes);
        if (const auto *fault = std::get_if<QString>(&read))
            return Refusal{QStringLiteral("tileset %1: %2").arg(tileset.source, *fault)};
        const quint32 firstGid = tileset.firstGid;
        tileset = std::get<MapTileset>(read);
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

struct Cells {
    QByteArray codes;
    int turned = 0; // cells flipped or rotated in Tiled
};

std::variant<Cells, QString> cellsOf(const TiledMap &map, const MapLayer &layer)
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
    Cells cells;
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

std::variant<Cells, Refusal, Trouble> readCells(const QString &path)
{
    QByteArray bytes;
    if (auto failure = readMapFile(path, bytes))
        return Trouble{path, *failure};
    auto read = looksLikeXml(bytes) ? readTmx(bytes) : readTmj(bytes);
    if (const auto *fault = std::get_if<QString>(&read))
        return Refusal{*fault};
    TiledMap &map = std::get<TiledMap>(read);
    if (auto fault = sizeFault(map))
        return Refusal{*fault};
    auto layer = levelLayer(map);
    if (const auto *fault = std::get_if<QString>(&layer))
        return Refusal{*fault};
    if (auto step = readExternalTilesets(path, map)) {
        if (const auto *trouble = std::get_if<Trouble>(&*step))
            return *trouble;
        return std::get<Refusal>(*step);
    }
    if (auto fault = codeFault(map))
        return Refusal{*fault};
    auto cells = cellsOf(map, std::get<MapLayer>(layer));
    if (const auto *fault = std::get_if<QString>(&cells))
        return Refusal{*fault};
    return std::get<Cells>(cells);
}

} // namespace

int runImport(const Options &options)
{
    const QString &path = options.levels.first();
    if (const auto map = identityOf(path); map && identityOf(options.output) == map)
        return usageError(QStringLiteral("-o '%1' is the map itself").arg(options.output));
    const auto read = readCells(path);
    if (const auto *trouble = std::get_if<Trouble>(&read)) {
        printError(trouble->path + QStringLiteral(": ") + trouble->failure.text());
        return exitTrouble;
    }
    if (const auto *refusal = std::get_if<Refusal>(&read)) {
        printError(path + QStringLiteral(": refused: ") + refusal->reason);
        return exitRefused;
    }
    const Cells &cells = std::get<Cells>(read);
    LevelGrid grid;
    for (int i = 0; i < cellCount; ++i)
        grid.SetNib(cells.codes[i], i);
    if (const auto failure = WriteLevelFile(fileNameOf(options.output), LevelText(grid))) {
        printError(options.output + QStringLiteral(": ") + failure->text());
        return exitTrouble;
    }
    if (cells.turned > 0)
        printError(QStringLiteral("%1: %2 flipped or rotated in Tiled; a nib has no orientation, "
                                  "so they were read as they are")
                       .arg(path,
                            cells.turned == 1 ? QStringLiteral("1 cell was")
                                              : QStringLiteral("%1 cells were").arg(cells.turned)));
    return exitSuccess;
}

} // namespace vorrin
