#include "tiled/exportedmap.h"

#include "model/levelpainter.h"
#include "model/nibart.h"
#include "model/nibtable.h"
#include "tiled/tiledmap.h"

#include <QPainter>

#include <algorithm>

namespace vorrin {

ExportedMap exportedMap(const LevelGrid &grid, const QString &image)
{
    ExportedMap map;
    map.image = image;
    for (int nib = 0; nib < int(nibTable.size()); ++nib)
        map.tiles.append({nibTable[nib].code, nib, QString::fromLatin1(nibTable[nib].name)});
    for (int i = 0; i < cellCount; ++i) {
        const Cell &cell = grid.cell(i);
        const int nib = nibIndex(cell.code);
        if (nib >= 0) {
            map.cellTiles[i] = nib;
            continue;
        }
        // One code can show different pictures (a wall in the border, a blank inside): each
        // pair of code and picture gets a tile, so Tiled draws every cell as the editor does.
        const auto found
            = std::find_if(map.tiles.cbegin(), map.tiles.cend(), [&](const auto &tile) {
                  return tile.code == cell.code && tile.picture == cell.picture;
              });
        map.cellTiles[i] = int(found - map.tiles.cbegin());
        if (found == map.tiles.cend())
            map.tiles.append({cell.code, cell.picture, QString()});
    }
    return map;
}

QImage tilesetImage(const ExportedMap &map)
{
    QImage image(int(map.tiles.size()) * cellPixels, cellPixels, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    for (qsizetype i = 0; i < map.tiles.size(); ++i)
        painter.drawImage(int(i) * cellPixels, 0, nibPicture(map.tiles[i].picture));
    return image;
}

} // namespace vorrin
