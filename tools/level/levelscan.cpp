/*
 * Sorts a level's lines into rows that fill the grid, lines passed over and lines after the last
 * row. The bytes may come through add in pieces of any size; finish follows the last one, and both
 * pass completed lines to endLine.
 */
#include "levelscan.h"

namespace vorrin {

void LevelScan::add(const char *bytes, qsizetype length)
{
    if (length <= 0)
        return;
    byteCount += length;
    lines.add(bytes, length, [this](const LevelLines::Line &text) { endLine(text); });
}

void LevelScan::finish()
{
    lines.finish([this](const LevelLines::Line &text) { endLine(text); });
}

void LevelScan::endLine(const LevelLines::Line &text)
{
    const Line line{lineNumber++, text.length, text.start,
                    text.length > 0 && (text.last == ' ' || text.last == '\t')};
    const bool usable = line.length == gridColumns;
    // Tested before usable, so a 16th usable line is counted and never stored past the array's
    // end.
    if (full()) {
        ++afterCount;
        afterNonEmpty += line.length > 0;
        afterUsable += usable;
    } else if (usable) {
        filled[filledCount++] = {line.number, line.start};
    } else {
        if (passed.size() < keptLines)
            passed.append(line);
        ++passedCount;
    }
}

} // namespace vorrin
