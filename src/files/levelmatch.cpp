/*
 * Checks completed lines against the next row of the level's text; the first mismatch sets other,
 * which nothing resets.
 */
#include "files/levelmatch.h"

#include "files/leveltext.h"

#include <algorithm>

namespace vorrin {

void LevelMatch::lineEnded(const LevelLines::Line &line)
{
    // Past the last row only empty lines pass; before it an empty line is a mismatch, its length
    // not being 20.
    if (rowsMatched == gridRows) {
        other = other || line.length != 0;
        return;
    }
    const char *row = text.constData() + rowsMatched * levelLineLength;
    if (line.usable() && std::equal(line.start.begin(), line.start.end(), row))
        ++rowsMatched;
    else
        other = true;
}

bool LevelMatch::add(const char *bytes, qsizetype length)
{
    if (!other)
        lines.add(bytes, length, [this](const LevelLines::Line &line) { lineEnded(line); });
    return !other;
}

bool LevelMatch::finish()
{
    lines.finish([this](const LevelLines::Line &line) { lineEnded(line); });
    return !other && rowsMatched == gridRows;
}

} // namespace vorrin
