// Reads TMX maps and TSX tilesets as Tiled writes them, with QXmlStreamReader. A fault found
// on the way is raised as a stream error, so that it carries the line it was found on.

#include "model/levelgrid.h"
#include "tiled/mapreading.h"
#include "tiled/tiledmap.h"
#include "tiled/xmltext.h"

#include <QXmlStreamReader>

namespace vorrin {

namespace {

// Turns the bytes of a map or a tileset into a TiledMap or a MapTileset, or into a message saying
// what stopped it. xmlText first decodes the text and checks its bounds, then readToRoot moves to
// the root element. The helpers below it share one reader: each starts on an element's start tag
// and, barring an error, leaves at its end tag, so attributes must be taken before the reader
// moves on. A helper that meets a fault raises it on the reader and returns what it has, which
// readTmx and readTsx then discard. Missing or malformed sizes and flags read as 0.
int intAttribute(const QXmlStreamReader &xml, QLatin1String name)
{
    return xml.attributes().value(name).toInt();
}

// Stores the tile's code under its local id. Other children and properties are skipped whole, so
// both loops meet direct children only. A tile without the property adds nothing to codes.
void readTileCode(QXmlStreamReader &xml, MapTileset &tileset)
{
    const quint32 id = xml.attributes().value(QLatin1String("id")).toUInt();
    while (xml.readNextStartElement()) {
        if (xml.name() != u"properties") {
            xml.skipCurrentElement();
            continue;
        }
        while (xml.readNextStartElement()) {
            const QXmlStreamAttributes attributes = xml.attributes();
            if (xml.name() != u"property"
                || attributes.value(QLatin1String("name")) != codeProperty) {
                xml.skipCurrentElement();
                continue;
            }
            // A property without a type counts as a string; one with type "int" ends the reading.
            const QStringView type = attributes.value(QLatin1String("type"));
            if (!type.isEmpty() && type != u"string") {
                xml.raiseError(
                    QStringLiteral("tileset \"%1\", tile %2: its code property is not a string")
                        .arg(tileset.name)
                        .arg(id));
                return;
            }
            // Tiled writes a value with a line break inside as the element's text.
            tileset.codes.insert(id,
                                 attributes.hasAttribute(QLatin1String("value"))
                                     ? attributes.value(QLatin1String("value")).toString()
                                     : xml.readElementText(QXmlStreamReader::SkipChildElements));
            // With a value attribute the reader still stands on the property's start tag and has
            // to be moved to its end. readElementText has already done that, and a second skip
            // there would swallow the rest of the properties.
            if (xml.isStartElement())
                xml.skipCurrentElement();
        }
    }
}

// Serves a tileset inside a map as well as the root of a TSX file. One that a map only refers to
// yields its source and firstGid, with no codes.
MapTileset readTileset(QXmlStreamReader &xml)
{
    MapTileset tileset;
    tileset.name = xml.attributes().value(QLatin1String("name")).toString();
    tileset.firstGid = xml.attributes().value(QLatin1String("firstgid")).toUInt();
    tileset.source = xml.attributes().value(QLatin1String("source")).toString();
    while (xml.readNextStartElement()) {
        if (xml.name() == u"tile")
            readTileCode(xml, tileset);
        else
            xml.skipCurrentElement();
    }
    return tileset;
}

LayerData readData(QXmlStreamReader &xml)
{
    LayerData data;
    data.encoding = xml.attributes().value(QLatin1String("encoding")).toString();
    data.compression = xml.attributes().value(QLatin1String("compression")).toString();
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        // Child elements are consumed whole below, so the first end tag met here is that of the
        // data element itself.
        if (token == QXmlStreamReader::EndElement)
            break;
        // The text may come in several pieces, for instance around a comment, so each is appended
        // and the bound applies to their sum.
        if (token == QXmlStreamReader::Characters) {
            // Collected only up to a bound, whatever the file holds.
            if (data.text.size() + xml.text().size() > layerTextLimit) {
                xml.raiseError(tooMuchText());
                break;
            }
            data.text += xml.text().toLatin1();
        } else if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == u"chunk") {
                // Only the presence of chunks is noted; their contents are skipped with the
                // element.
                data.chunked = true;
            } else if (xml.name() == u"tile") {
                // Tested before appending, so a layer may hold exactly cellCount tiles and the
                // next one is the error. Fewer tiles pass here.
                if (data.tiles.size() == cellCount) {
                    xml.raiseError(tooManyCells());
                    break;
                }
                bool ok = true;
                const QStringView gid = xml.attributes().value(QLatin1String("gid"));
                // A tile without a gid is an empty cell, 0, and leaves ok true. Unsigned 32 bits
                // leave room for the flip flags in the top bits; "4294967296" is one too large and
                // fails.
                data.tiles.append(gid.isEmpty() ? 0 : gid.toUInt(&ok));
                if (!ok)
                    xml.raiseError(
                        QStringLiteral("tile number \"%1\" is not a whole number of 32 bits")
                            .arg(gid));
            }
            xml.skipCurrentElement();
        }
    }
    return data;
}

MapLayer readLayer(QXmlStreamReader &xml)
{
    MapLayer layer;
    layer.name = xml.attributes().value(QLatin1String("name")).toString();
    layer.width = intAttribute(xml, QLatin1String("width"));
    layer.height = intAttribute(xml, QLatin1String("height"));
    while (xml.readNextStartElement()) {
        if (xml.name() == u"data")
            layer.data = readData(xml);
        else
            xml.skipCurrentElement();
    }
    return layer;
}

// The map's children, groups' children in place: a loop that counts the groups it is in,
// never a call per group.
void readLayers(QXmlStreamReader &xml, TiledMap &map)
{
    // Counts the open groups below the map. With one group it goes to 1 at the group's start and
    // back to 0 at its end; the next end found at 0 is the map's own, and reading stops.
    int depth = 0;
    while (!xml.hasError()) {
        if (!xml.readNextStartElement()) {
            // The end of the map or of a group, or an error.
            if (depth-- == 0)
                return;
            continue;
        }
        if (xml.name() == u"tileset") {
            if (map.tilesets.size() == tilesetLimit)
                xml.raiseError(tooManyTilesets());
            else
                map.tilesets.append(readTileset(xml));
        } else if (xml.name() == u"group") {
            // The group is entered and not consumed: the next turn of the loop reads its first
            // child, and its end tag lowers the depth again.
            if (++depth > groupDepthLimit)
                xml.raiseError(tooDeep());
        } else if (xml.name() == u"layer") {
            map.tileLayers.append(readLayer(xml));
        } else {
            xml.skipCurrentElement();
        }
    }
}

QString xmlFault(const QXmlStreamReader &xml, const QString &what)
{
    // Our own findings are about a well-formed file; the parser's mean it is no TMX at all.
    const QString line = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
    return xml.error() == QXmlStreamReader::CustomError
        ? line
        : QStringLiteral("not a TMX %1: ").arg(what) + line;
}

// Moves to the root element. A DTD is refused: Tiled never writes one, and its entities can
// make a small file expand without end.
bool readToRoot(QXmlStreamReader &xml, const QString &what)
{
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement)
            return true;
        if (token == QXmlStreamReader::DTD) {
            xml.raiseError(QStringLiteral("the %1 has a DTD (<!DOCTYPE>), which Tiled never "
                                          "writes; its entities are not read")
                               .arg(what));
            return false;
        }
    }
    // Reached when the text ends or breaks off in an error before any element.
    return false;
}

} // namespace

Result<TiledMap> readTmx(const QByteArray &bytes)
{
    QString text;
    if (const auto bounded = xmlText(bytes, QStringLiteral("map"), text); !bounded)
        return bounded.error();
    QXmlStreamReader xml(text);
    // A false from readToRoot or a wrong root name both lead here; hasError tells a well-formed
    // file of another kind from one that could not be read.
    if (!readToRoot(xml, QStringLiteral("map")) || xml.name() != u"map") {
        if (!xml.hasError())
            return QStringLiteral("not a TMX map: it does not start with a <map> element");
        return xmlFault(xml, QStringLiteral("map"));
    }
    // The map's attributes are taken first, since readLayers moves the reader off the root's start
    // tag.
    TiledMap map;
    map.width = intAttribute(xml, QLatin1String("width"));
    map.height = intAttribute(xml, QLatin1String("height"));
    map.tileWidth = intAttribute(xml, QLatin1String("tilewidth"));
    map.tileHeight = intAttribute(xml, QLatin1String("tileheight"));
    map.infinite = intAttribute(xml, QLatin1String("infinite")) != 0;
    readLayers(xml, map);
    // The one check for all the helpers: after a fault the map is only partly filled and must not
    // be returned.
    if (xml.hasError())
        return xmlFault(xml, QStringLiteral("map"));
    return map;
}

Result<MapTileset> readTsx(const QByteArray &bytes)
{
    QString text;
    if (const auto bounded = xmlText(bytes, QStringLiteral("tileset"), text); !bounded)
        return bounded.error();
    QXmlStreamReader xml(text);
    if (!readToRoot(xml, QStringLiteral("tileset")) || xml.name() != u"tileset") {
        if (!xml.hasError())
            return QStringLiteral("not a TMX tileset: it does not start with a <tileset> element");
        return xmlFault(xml, QStringLiteral("tileset"));
    }
    // A TSX root carries no firstgid, which belongs to the map using the tileset, so firstGid is
    // normally 0 here.
    const MapTileset tileset = readTileset(xml);
    if (xml.hasError())
        return xmlFault(xml, QStringLiteral("tileset"));
    return tileset;
}

} // namespace vorrin
