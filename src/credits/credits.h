#pragma once
// The hidden credits display: every tick redraws the grid as a picture of walls and
// switching walls, the figure of CreditCells and the border shown, everything else hidden.

#include <cstdint>
#include <functional>

namespace vorrin {

class LevelGrid;

class Credits
{
public:
    // A switching wall or a wall code, each with even chance.
    char RandomWallNib();
    // Hides and rewrites every cell, calls showLabel (the window shows its credit line), then
    // shows the figure and the border.
    void DrawCredits(LevelGrid &grid, const std::function<void()> &showLabel);

private:
    // A uniform draw in [0, 1) from a generator whose series is fixed by this code alone,
    // so every run of the program shows the same pictures.
    float nextRandom();

    std::uint32_t state = 0x50000; // the series' fixed start
};

} // namespace vorrin
