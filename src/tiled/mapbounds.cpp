/*
 * Builds the text of each refusal around the limit it names, so a changed limit shows in its
 * message by itself, while wording such as "a few hundred" is fixed. Nothing is counted here: the
 * caller finds the bound passed and then asks for the text.
 */
#include "tiled/mapbounds.h"

#include "model/levelgrid.h"

namespace vorrin {

QString tooDeep()
{
    return QStringLiteral("layer groups nest more than %1 deep; no real map nests them so deep, "
                          "and the map is not read further")
        .arg(groupDepthLimit);
}

QString tooManyTilesets()
{
    return QStringLiteral("the map names more than %1 tilesets; a level's map needs one")
        .arg(tilesetLimit);
}

QString tooMuchText()
{
    // Whole-number division: 65536 shows as 64, and a limit between multiples of 1024 would show
    // rounded down.
    return QStringLiteral("a layer's data is over %1 KiB of text; a level's layer is a few")
        .arg(layerTextLimit / 1024);
}

QString tooManyAttributes(const QString &element)
{
    return QStringLiteral("element <%1> has more than %2 attributes; Tiled writes a few dozen at "
                          "most, and the file is not read further")
        .arg(element)
        .arg(attributeLimit);
}

QString tooManyElements()
{
    return QStringLiteral("the file holds more than %1 XML elements; a level's map holds a few "
                          "hundred, and the file is not read further")
        .arg(elementLimit);
}

QString tooManyCells()
{
    return QStringLiteral("the layer holds more than the %1 cells of a level").arg(cellCount);
}

} // namespace vorrin
