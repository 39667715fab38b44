#pragma once
// Splits a level file's bytes into lines the way the level reader takes them: a line ends at a
// carriage return, a line feed right after one belongs to that line end, and any other line
// feed is an ordinary character. Bytes may come in chunks of any size; memory stays the same.

#include "levelgrid.h"

#include <QtGlobal>

#include <array>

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
        for (qsizetype i = 0; i < length; ++i) {
            const char c = bytes[i];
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
    Line line;
    bool afterCarriageReturn = false;
};

} // namespace vorrin
