#pragma once
// The 20 by 15 cells of a level. Only SetNib changes a cell's code and picture, and only
// ResetLevel and the credits display change its visibility.

#include <array>
#include <functional>

namespace vorrin {

inline constexpr int gridColumns = 20;
inline constexpr int gridRows = 15;
inline constexpr int cellCount = gridColumns * gridRows;

struct Cell {
    char code = ' '; // the stored code: the level's only data
    int picture = 0; // index into nibTable of the picture shown; a code outside the
                     // table keeps the old picture, so this is not derived from code
    bool visible = true;
};

class LevelGrid
{
public:
    LevelGrid();

    static constexpr int cellIndex(int row, int column) { return row * gridColumns + column; }
    // The first and last row and column: the walls of the empty level.
    static constexpr bool isBorderCell(int cell)
    {
        const int row = cell / gridColumns, column = cell % gridColumns;
        return row == 0 || row == gridRows - 1 || column == 0 || column == gridColumns - 1;
    }

    const Cell &cell(int index) const { return cells[index]; }
    char code(int index) const { return cells[index].code; }

    void SetNib(char code, int cell);
    void ResetLevel();
    void setVisible(int cell, bool visible);

    // Told about every cell whose look may have changed, so a view can repaint just that cell.
    void setCellChangedListener(std::function<void(int cell)> listener);

private:
    void changed(int cell);

    std::array<Cell, cellCount> cells;
    std::function<void(int)> cellChanged;
};

} // namespace vorrin
