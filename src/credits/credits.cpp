#include "credits/credits.h"

#include "credits/creditcells.h"
#include "model/levelgrid.h"
#include "model/nibtable.h"

#include <iterator>

namespace vorrin {

float Credits::nextRandom()
{
    // A 24-bit linear congruential generator: every value is exact in single precision.
    state = (state * 1140671485u + 12820163u) & 0xFFFFFFu;
    return float(state) / float(1u << 24);
}

char Credits::RandomWallNib()
{
    static constexpr char choices[] = {switchingWallCode, wallCode};
    const int k = int(nextRandom() * float(std::size(choices)) + 1.0f);
    return choices[k - 1];
}

void Credits::DrawCredits(LevelGrid &grid, const std::function<void()> &showLabel)
{
    for (int cell = 0; cell < cellCount; ++cell) {
        grid.setVisible(cell, false);
        grid.SetNib(RandomWallNib(), cell);
    }
    showLabel();
    for (short cell : CreditCells)
        grid.setVisible(cell, true);
    for (int cell = 0; cell < cellCount; ++cell) {
        if (LevelGrid::isBorderCell(cell))
            grid.setVisible(cell, true);
    }
}

} // namespace vorrin
