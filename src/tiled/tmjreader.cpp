// Reads TMJ maps and TSJ tilesets, Tiled's JSON formats.

#include "model/levelgrid.h"
#include "tiled/mapreading.h"
#include "tiled/tiledmap.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vorrin {

namespace {

// Serves a map's embedded tileset, its entry for an external one and a tileset file alike, because
// an absent field reads as empty or 0. An external tileset's file is not opened here: only its
// name is kept in source.
Result<MapTileset> tilesetOf(const QJsonObject &object)
{
    MapTileset tileset;
    tileset.name = object.value(u"name").toString();
    tileset.firstGid = quint32(object.value(u"firstgid").toInteger());
    tileset.source = object.value(u"source").toString();
    for (const QJsonValue tile : object.value(u"tiles").toArray()) {
        const qint64 id = tile[u"id"].toInteger();
        for (const QJsonValue property : tile[u"properties"].toArray()) {
            // A tile without the property gets no entry in codes, which keeps it distinct from a
            // tile whose code is empty text.
            if (property[u"name"] != codeProperty)
                continue;
            if (!property[u"value"].isString())
                return QStringLiteral("tileset \"%1\", tile %2: its code property is not a string")
                    .arg(tileset.name)
                    .arg(id);
            // Insert replaces, so where a tile names the property twice the last one counts.
            tileset.codes.insert(quint32(id), property[u"value"].toString());
        }
    }
    return tileset;
}

// Takes the data in either form: a string is kept as text for layerTiles to decode, an array is
// turned into tile numbers here.
Result<LayerData> dataOf(const QJsonObject &layer)
{
    LayerData data;
    data.encoding = layer.value(u"encoding").toString();
    data.compression = layer.value(u"compression").toString();
    // Chunks are only noted, not read: a layer that has them and no data comes back with no tiles
    // and no failure.
    data.chunked = layer.contains(u"chunks");
    const QJsonValue value = layer.value(u"data");
    if (value.isString()) {
        const QString text = value.toString();
        // Checked before the text is copied, so an oversized layer costs no second buffer.
        if (text.size() > layerTextLimit)
            return tooMuchText();
        data.text = text.toLatin1();
        return data;
    }
    const QJsonArray tiles = value.toArray();
    // Only the upper bound is held here; a shorter array passes with the tiles it has.
    if (tiles.size() > cellCount)
        return tooManyCells();
    for (const QJsonValue tile : tiles) {
        // Read as a double because flip bits take a number past int: tile 1 with the top bit set
        // is 2147483649. Whatever is not a number becomes -1 and is refused below.
        const double number = tile.toDouble(-1);
        // The range is tested before the cast, since converting a double that qint64 cannot hold
        // is undefined. The last test refuses fractions: 1.5 casts to 1 and differs. The message
        // wraps the value in an array because a JSON document holds only an array or an object, so
        // it reads [1.5].
        if (number < 0 || number > 0xFFFFFFFFu || number != qint64(number))
            return QStringLiteral("layer \"%1\": %2 is not a tile number")
                .arg(layer.value(u"name").toString(),
                     QString::fromUtf8(
                         QJsonDocument(QJsonArray{tile}).toJson(QJsonDocument::Compact)));
        data.tiles.append(quint32(number));
    }
    data.encoding.clear(); // "csv" in JSON means the array of numbers just read
    return data;
}

// Recursion in groups is bounded by groupDepthLimit (and Qt's JSON parser refuses deeper
// nesting than that long before it would matter).
Result<void> readLayers(const QJsonArray &layers, TiledMap &map, int depth)
{
    // Layers of other types, such as object or image layers, are passed over without a failure.
    for (const QJsonValue value : layers) {
        const QJsonObject layer = value.toObject();
        const QString type = layer.value(u"type").toString();
        if (type == u"group") {
            // Top layers are at depth 0, so with a limit of 2 the groups at depths 0 and 1 are
            // entered and a third one inside them is refused.
            if (depth == groupDepthLimit)
                return tooDeep();
            // The same map is handed down, so a group's tile layers join the flat list at the
            // group's place and file order holds.
            if (auto read = readLayers(layer.value(u"layers").toArray(), map, depth + 1); !read)
                return read;
        } else if (type == u"tilelayer") {
            auto data = dataOf(layer);
            if (!data)
                return data.error();
            map.tileLayers.append({layer.value(u"name").toString(), layer.value(u"width").toInt(),
                                   layer.value(u"height").toInt(), *data});
        }
    }
    return {};
}

// `what` names the thing read, "map" or "tileset", in the messages.
Result<QJsonObject> objectOf(const QByteArray &bytes, const QString &what)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return QStringLiteral("not a TMJ %1: at byte %2: %3")
            .arg(what)
            .arg(error.offset)
            .arg(error.errorString());
    // A JSON array parses without error too, so the root needs its own check.
    if (!document.isObject())
        return QStringLiteral("not a TMJ %1: it is not a JSON object").arg(what);
    return document.object();
}

} // namespace

// Reads the fields as they stand: a missing number becomes 0 and a missing flag false, and the
// size is not judged here. The first tileset or layer that fails ends the reading, and the
// half-filled map is dropped.
Result<TiledMap> readTmj(const QByteArray &bytes)
{
    auto parsed = objectOf(bytes, QStringLiteral("map"));
    if (!parsed)
        return parsed.error();
    const QJsonObject &root = *parsed;
    TiledMap map;
    map.width = root.value(u"width").toInt();
    map.height = root.value(u"height").toInt();
    map.tileWidth = root.value(u"tilewidth").toInt();
    map.tileHeight = root.value(u"tileheight").toInt();
    map.infinite = root.value(u"infinite").toBool();
    const QJsonArray tilesets = root.value(u"tilesets").toArray();
    // Counted before the first is read, so an overlong list is refused without work on its
    // tilesets.
    if (tilesets.size() > tilesetLimit)
        return tooManyTilesets();
    for (const QJsonValue value : tilesets) {
        auto tileset = tilesetOf(value.toObject());
        if (!tileset)
            return tileset.error();
        map.tilesets.append(*tileset);
    }
    if (auto read = readLayers(root.value(u"layers").toArray(), map, 0); !read)
        return read.error();
    return map;
}

Result<MapTileset> readTsj(const QByteArray &bytes)
{
    auto parsed = objectOf(bytes, QStringLiteral("tileset"));
    if (!parsed)
        return parsed.error();
    return tilesetOf(*parsed);
}

} // namespace vorrin
