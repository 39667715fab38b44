// The checking half of import: a map's size, its level layer, its tilesets' codes and every
// cell's tile, down to the 300 codes of a level or the reason there are none.

#include "tiled/mapimport.h"

#include "files/plainfile.h"
#include "model/levelgrid.h"
#include "model/levelpainter.h"
#include "model/nibtable.h"
#include "tiled/mapfile.h"
#include "tiled/mapreading.h"
#include "tiled/tiledmap.h"

#include <QHash>

#include <algorithm>
#include <variant>

namespace vorrin {

namespace {

// Why a map that needs files cannot become a level: itself, or a file it names.
using MapProblem = std::variant<MapRefusal, MapTrouble>;

// The file an external tileset names, through the one check every file name from a map
// passes: a NUL would cut the name short and open another file.
Result<NativePath, MapRefusal> tilesetPath(const NativePath &folder, const MapTileset &tileset)
{
    const auto native = nativePath(tileset.source);
    if (const auto *failure = std::get_if<Failure>(&native)) {
        const QString name = QLatin1Char('"') + tileset.source + QLatin1Char('"');
        if (tileset.source.contains(QChar(u'\0')))
            return MapRefusal{QStringLiteral("the tileset file name %1 holds a NUL character, "
                                             "which no file name can")
                                  .arg(name)};
        return MapRefusal{QStringLiteral("the tileset file name %1 is no file name: %2")
                              .arg(name, failure->text())};
    }
    // Tiled writes the tileset's name relative to the map's folder.
    return inFolder(folder, std::get<NativePath>(native));
}

// Puts each external tileset's tiles in the map; the files read, each once however many
// tilesets name it and however they spell its name ("t.tsx", "./t.tsx", a link to it): a
// file is known by its identity, found by opening the name, before a byte is read.
Result<QList<NativePath>, MapProblem> readExternalTilesets(const NativePath &folder, TiledMap &map)
{
    QList<NativePath> filesRead;
    QHash<FileIdentity, MapTileset> read;
    for (MapTileset &tileset : map.tilesets) {
        if (tileset.source.isEmpty())
            continue;
        const auto named = tilesetPath(folder, tileset);
        if (!named)
            return named.error();
        const NativePath &path = *named;
        PlainFile file;
        if (auto failure = file.openForReading(path))
            return MapTrouble{path, *failure};
        // A file whose identity the system cannot tell is read as a file of its own.
        const FileIdentity identity
            = file.identity().value_or(FileIdentity{~quint64(0), quint64(filesRead.size())});
        if (!read.contains(identity)) {
            QByteArray bytes;
            if (auto failure = readMapFile(file, bytes))
                return MapTrouble{path, *failure};
            filesRead.append(path);
            auto parsed = looksLikeXml(bytes) ? readTsx(bytes) : readTsj(bytes);
            if (!parsed)
                return MapRefusal{
                    QStringLiteral("tileset %1: %2").arg(tileset.source, parsed.error())};
            read.insert(identity, *parsed);
        }
        const quint32 firstGid = tileset.firstGid;
        tileset = read.value(identity);
        tileset.firstGid = firstGid;
    }
    return filesRead;
}

Result<void> sizeFits(const TiledMap &map)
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
    return {};
}

Result<MapLayer> levelLayer(const TiledMap &map)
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
Result<void> codesFit(const TiledMap &map)
{
    for (const MapTileset &tileset : map.tilesets) {
        QList<quint32> ids = tileset.codes.keys();
        std::sort(ids.begin(), ids.end());
        for (const quint32 id : ids) {
            if (const auto code = codeByte(tileset.codes.value(id)); !code)
                return QStringLiteral("tileset \"%1\", tile %2: its code %3 %4")
                    .arg(tileset.name)
                    .arg(id)
                    .arg(shownCode(tileset.codes.value(id)), code.error());
        }
    }
    return {};
}

// The code of tile `tile` (orientation bits cleared), or why it has none.
Result<char> codeOfTile(const TiledMap &map, quint32 tile)
{
    if (tile == 0)
        return blankCode;
    const MapTileset *owner = nullptr;
    for (const MapTileset &tileset : map.tilesets) {
        if (tileset.firstGid <= tile && (!owner || tileset.firstGid > owner->firstGid))
            owner = &tileset;
    }
    if (!owner)
        return QStringLiteral("tile number %1 is in no tileset").arg(tile);
    const quint32 id = tile - owner->firstGid;
    if (!owner->codes.isEmpty()) {
        if (owner->codes.contains(id))
            return codeByte(owner->codes.value(id));
        return QStringLiteral("tile %1 of tileset \"%2\" has no code property")
            .arg(id)
            .arg(owner->name);
    }
    // A tileset with no code property at all is taken to hold the nibs in table order.
    if (id < nibTable.size())
        return nibTable[id].code;
    return QStringLiteral("tile %1 of tileset \"%2\" has no code property, and past the %3 "
                          "nibs its place names none")
        .arg(id)
        .arg(owner->name)
        .arg(nibTable.size());
}

Result<MapCells> cellsOf(const TiledMap &map, const MapLayer &layer)
{
    if (layer.data.chunked)
        return QStringLiteral("layer \"%1\" is stored in chunks, as an infinite map's are")
            .arg(layer.name);
    auto tiles = layerTiles(layer.data);
    if (!tiles)
        return QStringLiteral("layer \"%1\": %2").arg(layer.name, tiles.error());
    const QList<quint32> &numbers = *tiles;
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
        if (const auto code = codeOfTile(map, tile)) {
            cells.codes.append(*code);
        } else if (faults++ == 0) {
            firstFault = QStringLiteral("row %1, column %2: %3")
                             .arg(i / gridColumns + 1)
                             .arg(i % gridColumns + 1)
                             .arg(code.error());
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
    if (!read)
        return MapRefusal{read.error()};
    TiledMap &map = *read;
    if (const auto fits = sizeFits(map); !fits)
        return MapRefusal{fits.error()};
    const auto layer = levelLayer(map);
    if (!layer)
        return MapRefusal{layer.error()};
    const auto filesRead = readExternalTilesets(folder, map);
    if (!filesRead)
        return std::visit([](const auto &problem) -> MapImport { return problem; },
                          filesRead.error());
    if (const auto fits = codesFit(map); !fits)
        return MapRefusal{fits.error()};
    auto cells = cellsOf(map, *layer);
    if (!cells)
        return MapRefusal{cells.error()};
    cells->filesRead = *filesRead;
    return *cells;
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
