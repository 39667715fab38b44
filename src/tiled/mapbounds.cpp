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
    return QStringLiteral("a layer's data is over %1 KiB of text; a level's layer is a few")
        .arg(layerTextLimit / 1024);
}

QString tooManyCells()
{
    return QStringLiteral("the layer holds more than the %1 cells of a level").arg(cellCount);
}

} // namespace vorrin
