#pragma once
// The 300 grid cells on screen: one widget that paints every visible cell's picture from
// the level grid, unscaled from the cell's top left, and turns a press into a cell index.
// Hidden cells and the strip below a switching wall show the backdrop behind the grid (black,
// with a one-pixel border in the window text colour, as large as the grid): the grid is
// opaque and paints that backdrop itself, only there.
// Assistive technology sees it as a table of named cells (cellgridaccessible.h).

#include <QWidget>

namespace vorrin {

class LevelGrid;

class CellGrid : public QWidget
{
    Q_OBJECT
public:
    CellGrid(LevelGrid &grid, QWidget *parent);

    // The cell under a point, or -1 outside the grid.
    static int cellAt(QPoint point);

    const LevelGrid &level() const { return grid; }

signals:
    // A mouse button went down on a visible cell.
    void cellPressed(int cell, Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    LevelGrid &grid;
};

} // namespace vorrin
