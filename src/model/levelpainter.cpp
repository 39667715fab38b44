/*
 * Maps cell indexes to pixel squares, row by row, and draws the cells whose squares meet the area.
 */
#include "model/levelpainter.h"

#include "model/levelgrid.h"
#include "model/nibart.h"

#include <QPainter>

namespace vorrin {

QRect cellRect(int cell)
{
    // Cell 47 is column 7 of row 2: its square starts at (224, 64).
    return QRect((cell % gridColumns) * cellPixels, (cell / gridColumns) * cellPixels, cellPixels,
                 cellPixels);
}

void paintCells(QPainter &painter, const LevelGrid &grid, const QRect &area)
{
    for (int i = 0; i < cellCount; ++i) {
        const QRect place = cellRect(i);
        if (grid.cell(i).visible && area.intersects(place))
            painter.drawImage(place.topLeft(), nibPicture(grid.cell(i).picture));
    }
}

} // namespace vorrin
