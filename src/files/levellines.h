#pragma once
// Splits a level file's bytes into lines the way the level reader takes them: a line ends at a
// carriage return, a line feed right after one belongs to that line end, and any other line
// feed is an ordinary character. Bytes may come in chunks of any size; memory stays the same.

#include "levelgrid.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstring>

namespace vorrin {

class LevelLines
{
public:
    struct Line {
        std::array<char, gridColumns> start{}; // its first bytes: all of a usable line
        qint64 length = 0;                     // in bytes, without the line end
        qint64 bareLineFeeds = 0;              // line feeds that are characters of the line
        char last = 0;                         // its last byte, when length > 0

        bool usable() const { return length == gridColumns; }
    };

    // Calls lineEnded(const Line &) for every line the bytes complete.
    template<typename LineEnded>
    void add(const char *bytes, qsizetype length, LineEnded &&lineEnded)
    {
        qsizetype i = 0;
        while (i < length) {
            if (line.length > gridColumns) {
                // Too long to use already: run to the next carriage return in one go, so a
                // huge file of long lines reads at the speed of the disk.
                i = skipToLineEnd(bytes, i, length);
                if (i == length)
                    break;
            }
            const char c = bytes[i++];
            if (c == '\r') {
                lineEnded(line);
                line = Line();
                afterCarriageReturn = true;
                continue;
            }
            const bool lineEndRest = c == '\n' && afterCarriageReturn;
            afterCarriageReturn = false;
            if (lineEndRest)
                continue;
            if (c == '\n')
                ++line.bareLineFeeds;
            if (line.length < gridColumns)
                line.start[line.length] = c;
            line.last = c;
            ++line.length;
        }
    }

    // The last line needs no line end; an empty one is no line.
    template<typename LineEnded>
    void finish(LineEnded &&lineEnded)
    {
        if (line.length > 0)
            lineEnded(line);
        line = Line();
    }

private:
    // Adds the bytes from `from` up to the next carriage return to the line; returns where
    // that carriage return stands, or `length` when the chunk has none.
    qsizetype skipToLineEnd(const char *bytes, qsizetype from, qsizetype length)
    {
        const void *found = std::memchr(bytes + from, '\r', size_t(length - from));
        const qsizetype end = found ? static_cast<const char *>(found) - bytes : length;
        if (end > from) {
            line.bareLineFeeds += std::count(bytes + from, bytes + end, '\n');
            line.last = bytes[end - 1];
            line.length += end - from;
            afterCarriageReturn = false;
        }
        return end;
    }

    Line line;
    bool afterCarriageReturn = false;
};

} // namespace vorrin
