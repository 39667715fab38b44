#pragma once
// Where the editor window's controls stand, in twips, measured in the client area.

#include "model/levelgrid.h"
#include "model/twips.h"

namespace vorrin::layout {

using twips::px;
using twips::rect;

inline constexpr QSize clientSize(px(11865), px(7575));

inline constexpr QRect cmdtestlevel = rect(9840, 5880, 1935, 375);
inline constexpr QRect cmdUndo = rect(10800, 3480, 975, 375);
inline constexpr QRect cmdFillBlanks = rect(9840, 3480, 975, 375);
inline constexpr QRect cmdclear = rect(9840, 4080, 1935, 375);
inline constexpr QRect cmdLoad = rect(9840, 4680, 1935, 375);
inline constexpr QRect Savemap = rect(9840, 5280, 1935, 375);

// Thin lines between the button rows, from 9840 to 11760.
inline constexpr int lineLeft = 9840;
inline constexpr int lineRight = 11760;
inline constexpr int lineTops[] = {3960, 4560, 5160, 5760};

// The grid: cell (column, row) at 120 + 480 column, 240 + 480 row, 480 square.
inline constexpr int gridLeft = 120;
inline constexpr int gridTop = 240;
inline constexpr int cellTwips = 480;
inline constexpr QRect Image1
    = rect(gridLeft, gridTop, gridColumns *cellTwips, gridRows *cellTwips);

inline constexpr QRect lblUvo = rect(120, 720, 9615, 375);
inline constexpr QRect imgsel = rect(10545, 2625, 480, 480);
inline constexpr QRect Image17 = rect(10440, 6480, 900, 945);
inline constexpr QRect Shape1 = rect(10425, 2490, 735, 735);
inline constexpr QRect Shape2 = rect(120, 240, 9605, 7205);

// Palette pictures: column c (1 to 4) and row r (1 to 4) of the nib table.
constexpr QRect palettePicture(int column, int row)
{
    return rect(9840 + 480 * (column - 1), 240 + 480 * (row - 1), 480, 480);
}

inline constexpr int creditsTickMilliseconds = 400;

} // namespace vorrin::layout
