// The exported map in TMX, laid out as Tiled itself writes it.

#include "model/levelpainter.h"
#include "tiled/exportedmap.h"
#include "tiled/tiledmap.h"

#include <QXmlStreamWriter>

namespace vorrin {

namespace {

// Builds the whole document in memory: tmxText writes the map element, has writeTileset add the
// single tileset, then adds one layer whose cells csvOf lists as text. The tileset's image is a
// single row of square tiles, so the tile count is also the column count, and 10 tiles make an
// image 10 * cellPixels wide. Tile ids count from 0 while firstgid is 1, so a cell's number is its
// tile's index plus 1; writeTileset and csvOf have to agree on that.
void writeTileset(QXmlStreamWriter &xml, const ExportedMap &map)
{
    const QString count = QString::number(map.tiles.size());
    const QString size = QString::number(cellPixels);
    xml.writeStartElement(QStringLiteral("tileset"));
    xml.writeAttribute(QStringLiteral("firstgid"), QStringLiteral("1"));
    xml.writeAttribute(QStringLiteral("name"), nibTilesetName);
    xml.writeAttribute(QStringLiteral("tilewidth"), size);
    xml.writeAttribute(QStringLiteral("tileheight"), size);
    xml.writeAttribute(QStringLiteral("tilecount"), count);
    xml.writeAttribute(QStringLiteral("columns"), count);
    xml.writeEmptyElement(QStringLiteral("image"));
    xml.writeAttribute(QStringLiteral("source"), map.image);
    xml.writeAttribute(QStringLiteral("width"), QString::number(map.tiles.size() * cellPixels));
    xml.writeAttribute(QStringLiteral("height"), size);
    for (qsizetype i = 0; i < map.tiles.size(); ++i) {
        xml.writeStartElement(QStringLiteral("tile"));
        xml.writeAttribute(QStringLiteral("id"), QString::number(i));
        // A tile with an empty type gets no type attribute at all.
        if (!map.tiles[i].type.isEmpty())
            xml.writeAttribute(QStringLiteral("type"), map.tiles[i].type);
        xml.writeStartElement(QStringLiteral("properties"));
        // An empty element still takes the attributes written next but needs no end call, so the
        // two below close properties and tile.
        xml.writeEmptyElement(QStringLiteral("property"));
        xml.writeAttribute(QStringLiteral("name"), codeProperty);
        xml.writeAttribute(QStringLiteral("value"), codeText(map.tiles[i].code));
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

QString csvOf(const ExportedMap &map)
{
    QString csv = QStringLiteral("\n");
    for (int i = 0; i < cellCount; ++i) {
        // Index 0 becomes 1, the tileset's firstgid, because 0 means an empty cell in TMX.
        // cellTiles must hold cellCount entries.
        csv += QString::number(map.cellTiles[i] + 1);
        if (i + 1 < cellCount)
            csv += QLatin1Char(',');
        // Each row ends in a line break after its comma; only the very last number has no comma.
        if ((i + 1) % gridColumns == 0)
            csv += QLatin1Char('\n');
    }
    return csv;
}

} // namespace

QByteArray tmxText(const ExportedMap &map)
{
    QByteArray text;
    QXmlStreamWriter xml(&text);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("map"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.8"));
    xml.writeAttribute(QStringLiteral("orientation"), QStringLiteral("orthogonal"));
    xml.writeAttribute(QStringLiteral("renderorder"), QStringLiteral("right-down"));
    xml.writeAttribute(QStringLiteral("width"), QString::number(gridColumns));
    xml.writeAttribute(QStringLiteral("height"), QString::number(gridRows));
    xml.writeAttribute(QStringLiteral("tilewidth"), QString::number(cellPixels));
    xml.writeAttribute(QStringLiteral("tileheight"), QString::number(cellPixels));
    xml.writeAttribute(QStringLiteral("infinite"), QStringLiteral("0"));
    // The editor's backdrop behind the grid.
    xml.writeAttribute(QStringLiteral("backgroundcolor"), QStringLiteral("#000000"));
    // The next free ids: the only layer takes 1, and there are no objects.
    xml.writeAttribute(QStringLiteral("nextlayerid"), QStringLiteral("2"));
    xml.writeAttribute(QStringLiteral("nextobjectid"), QStringLiteral("1"));
    writeTileset(xml, map);
    xml.writeStartElement(QStringLiteral("layer"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("1"));
    xml.writeAttribute(QStringLiteral("name"), levelLayerName);
    xml.writeAttribute(QStringLiteral("width"), QString::number(gridColumns));
    xml.writeAttribute(QStringLiteral("height"), QString::number(gridRows));
    xml.writeStartElement(QStringLiteral("data"));
    xml.writeAttribute(QStringLiteral("encoding"), QStringLiteral("csv"));
    // The breaks in the text come from csvOf, as automatic formatting does not touch character
    // data.
    xml.writeCharacters(csvOf(map));
    xml.writeEndElement();
    xml.writeEndElement();
    // Also closes the map element, which is still open here.
    xml.writeEndDocument();
    return text;
}

} // namespace vorrin
