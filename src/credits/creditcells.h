#pragma once
// The figure that the hidden credits display draws: 83 interior cells.

#include "model/levelgrid.h"

#include <array>
#include <string_view>

namespace vorrin {

// Rows 2 to 13, columns 2 to 17 of the grid; '#' marks a cell of the figure: the
// editor's initials.
// clang-format off
inline constexpr std::string_view creditFigure[] = {
    "##    ## #######", // row 2
    "##    ##  ##### ",
    "##    ##   ###  ",
    "##    ##   ###  ",
    "##    ##   ###  ",
    " ##  ##    ###  ",
    " ##  ##    ###  ",
    " ##  ##    ###  ",
    "  ####     ###  ",
    "  ####     ###  ",
    "   ##      ###  ",
    "   ##           ", // row 13
};
// clang-format on

inline constexpr int creditFigureTop = 2;
inline constexpr int creditFigureLeft = 2;

constexpr int countCreditCells()
{
    int count = 0;
    for (std::string_view row : creditFigure)
        for (char c : row)
            count += c == '#';
    return count;
}

static_assert(countCreditCells() == 83);

// Cell indices of the figure, in reading order.
inline constexpr auto CreditCells = [] {
    std::array<short, countCreditCells()> cells{};
    int next = 0;
    for (int row = 0; row < int(std::size(creditFigure)); ++row)
        for (int column = 0; column < int(creditFigure[row].size()); ++column)
            if (creditFigure[row][column] == '#')
                cells[next++]
                    = short(LevelGrid::cellIndex(row + creditFigureTop, column + creditFigureLeft));
    return cells;
}();

} // namespace vorrin
