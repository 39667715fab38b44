#include "editor/cellgrid.h"

#include "editor/cellgridaccessible.h"
#include "editor/shape.h"
#include "model/levelgrid.h"
#include "model/levelpainter.h"
#include "model/nibart.h"
#include "model/nibtable.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <array>

namespace vorrin {

namespace {

// Each nib's picture size, looked up once: a repaint asks it of every cell.
const std::array<QSize, nibTable.size()> &pictureSizes()
{
    static const std::array<QSize, nibTable.size()> sizes = [] {
        std::array<QSize, nibTable.size()> found;
        for (std::size_t nib = 0; nib < found.size(); ++nib)
            found[nib] = nibPicture(int(nib)).size();
        return found;
    }();
    return sizes;
}

} // namespace

CellGrid::CellGrid(LevelGrid &grid, QWidget *parent) : QWidget(parent), grid(grid)
{
    // Opaque: the backdrop and the window beneath are not painted first under every cell;
    // the grid paints the backdrop itself where no picture covers it.
    setAttribute(Qt::WA_OpaquePaintEvent);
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
    const QRect area = event->rect();
    paintCells(painter, grid, area);
    // What a cell leaves uncovered: all of a hidden cell, the strips beside and below a
    // smaller picture.
    const QColor text = palette().color(QPalette::WindowText);
    const auto backdrop = [&](const QRect &gap) {
        if (gap.isEmpty() || !gap.intersects(area))
            return;
        painter.setClipRect(gap & area);
        paintShape(painter, rect(), Qt::black, true, text);
    };
    const int lastRow = qMin(gridRows - 1, area.bottom() / cellPixels);
    const int lastColumn = qMin(gridColumns - 1, area.right() / cellPixels);
    for (int row = qMax(0, area.top() / cellPixels); row <= lastRow; ++row) {
        for (int column = qMax(0, area.left() / cellPixels); column <= lastColumn; ++column) {
            const int i = LevelGrid::cellIndex(row, column);
            const QRect place = cellRect(i);
            if (!grid.cell(i).visible) {
                backdrop(place);
                continue;
            }
            const QSize picture = pictureSizes()[std::size_t(grid.cell(i).picture)];
            if (picture.width() >= cellPixels && picture.height() >= cellPixels)
                continue;
            backdrop(place.adjusted(picture.width(), 0, 0, 0));
            backdrop(QRect(place.left(), place.top() + picture.height(), picture.width(),
                           cellPixels - picture.height()));
        }
    }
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
