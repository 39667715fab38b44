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
            if (afterCarriageReturn) {
                afterCarriageReturn = false;
                if (bytes[i] == '\n') {
                    ++i;
                    continue;
                }
            }
            // Whole runs up to the next carriage return at a time: most of a big file is
            // lines that only need their length known.
            const void *found = std::memchr(bytes + i, '\r', size_t(length - i));
            const qsizetype end = found ? static_cast<const char *>(found) - bytes : length;
            append(bytes + i, end - i);
            i = end;
            if (found) {
                lineEnded(line);
                line = Line();
                afterCarriageReturn = true;
                ++i;
            }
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
    // Adds a run of ordinary characters (no carriage return among them) to the line.
    void append(const char *run, qsizetype size)
    {
        if (size <= 0)
            return;
        if (line.length < gridColumns) {
            const qsizetype kept = std::min<qsizetype>(size, gridColumns - line.length);
            std::memcpy(line.start.data() + line.length, run, size_t(kept));
        }
        for (const char *at = run, *end = run + size;
             (at = static_cast<const char *>(std::memchr(at, '\n', size_t(end - at))));
             ++at)
            ++line.bareLineFeeds;
        line.last = run[size - 1];
        line.length += size;
    }

    Line line;
    bool afterCarriageReturn = false;
};

} // namespace vorrin
