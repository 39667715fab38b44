#pragma once
// Paints a level as the editor shows it: each visible cell's picture unscaled from the
// cell's top left, 32 pixels to a cell. The editor's grid and the level renderer share it.

#include <QRect>

class QPainter;

namespace vorrin {

class LevelGrid;

inline constexpr int cellPixels = 32;

QRect cellRect(int cell);
// Paints the visible cells that meet `area`; what a cell leaves uncovered is not touched.
void paintCells(QPainter &painter, const LevelGrid &grid, const QRect &area);

} // namespace vorrin
