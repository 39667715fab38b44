#include "credits.h"

#include "creditcells.h"
#include "levelgrid.h"

#include <QWidget>

namespace vorrin {

float Credits::nextRandom()
{
    // A 24-bit linear congruential generator: every value is exact in single precision.
    state = (state * 1140671485u + 12820163u) & 0xFFFFFFu;
    return float(state) / float(1u << 24);
}

char Credits::RandomWallNib()
{
    static constexpr char choices[] = "MW";
    const int k = int(nextRandom() * 2.0f + 1.0f);
    return choices[k - 1];
}

void Credits::DrawCredits(LevelGrid &grid, QWidget &label)
{
    for (int cell = 0; cell < cellCount; ++cell) {
        grid.setVisible(cell, false);
        grid.SetNib(RandomWallNib(), cell);
    }
    label.show();
    for (short cell : CreditCells)
        grid.setVisible(cell, true);
    for (int c = 0; c < gridColumns; ++c) {
        grid.setVisible(c, true);
        grid.setVisible(c + (gridRows - 1) * gridColumns, true);
    }
    for (int s = 0; s < cellCount; s += gridColumns) {
        grid.setVisible(s, true);
        grid.setVisible(s + gridColumns - 1, true);
    }
}

} // namespace vorrin
