#pragma once
// The hidden credits display: every tick redraws the grid as a picture of walls and
// switching walls, the figure of CreditCells and the border shown, everything else hidden.

#include <cstdint>

class QWidget;

namespace vorrin {

class LevelGrid;

class Credits
{
public:
    // "M" or "W", each with even chance.
    char RandomWallNib();
    // Hides and rewrites every cell, shows the credit label, then the figure and the border.
    void DrawCredits(LevelGrid &grid, QWidget &label);

private:
    // A uniform draw in [0, 1) from a generator whose series is fixed by this code alone,
    // so every run of the program shows the same pictures.
    float nextRandom();

    std::uint32_t state = 0x50000; // the series' fixed start
};

} // namespace vorrin
