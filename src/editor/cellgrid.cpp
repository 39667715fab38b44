#include "editor/cellgrid.h"

#include "editor/cellgridaccessible.h"
#include "model/levelgrid.h"
#include "model/levelpainter.h"
#include "model/nibart.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace vorrin {

CellGrid::CellGrid(LevelGrid &grid, QWidget *parent) : QWidget(parent), grid(grid)
{
    grid.setCellChangedListener([this](int cell) {
        update(cellRect(cell));
        CellGridAccessible::cellChanged(this, cell);
    });
}

int CellGrid::cellAt(QPoint point)
{
    if (point.x() < 0 || point.y() < 0)
        return -1;
    const int column = point.x() / cellPixels;
    const int row = point.y() / cellPixels;
    if (column >= gridColumns || row >= gridRows)
        return -1;
    return LevelGrid::cellIndex(row, column);
}

void CellGrid::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    paintCells(painter, grid, event->rect());
}

void CellGrid::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    const int cell = cellAt(point);
    if (cell < 0 || !grid.cell(cell).visible)
        return; // a hidden cell takes no press
    // A cell is as large as its picture: the strip below a switching wall is backdrop.
    const QSize picture = nibPicture(grid.cell(cell).picture).size();
    if (QRect(cellRect(cell).topLeft(), picture).contains(point))
        emit cellPressed(cell, event->button());
}

} // namespace vorrin
