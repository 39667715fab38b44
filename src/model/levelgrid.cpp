/*
 * Changes to a level's cells go through SetNib and setVisible, which store the new state first and
 * then pass the cell's index to the one listener, if set.
 */
#include "model/levelgrid.h"

#include "model/nibtable.h"

namespace vorrin {

LevelGrid::LevelGrid()
{
    // Cell's default picture 0 is that of 'L', so blank must be set here.
    for (Cell &c : cells)
        c.picture = blankNib;
}

void LevelGrid::SetNib(char code, int cell)
{
    Cell &c = cells[cell];
    const int nib = nibIndex(code);
    if (nib >= 0)
        c.picture = nib;
    c.code = code;
    // Told even when code and picture stay the same, unlike setVisible.
    changed(cell);
}

void LevelGrid::ResetLevel()
{
    for (int i = 0; i < cellCount; ++i) {
        setVisible(i, true);
        SetNib(isBorderCell(i) ? wallCode : blankCode, i);
    }
}

void LevelGrid::setVisible(int cell, bool visible)
{
    if (cells[cell].visible == visible)
        return;
    cells[cell].visible = visible;
    changed(cell);
}

void LevelGrid::setCellChangedListener(std::function<void(int)> listener)
{
    cellChanged = std::move(listener);
}

void LevelGrid::changed(int cell)
{
    if (cellChanged)
        cellChanged(cell);
}

} // namespace vorrin
