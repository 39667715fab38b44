#pragma once
// Splits a level file's bytes into lines the way the level reader takes them: a line ends at
// a carriage return or a line feed, a carriage return followed by a line feed is one line end,
// and a UTF-8 byte-order mark at the very start is skipped. Bytes may come in chunks of any
// size; memory stays the same.

#include "model/levelgrid.h"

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
        char last = 0;                         // its last byte, when length > 0

        bool usable() const { return length == gridColumns; }
    };

    // How the lines so far have ended; Save writes carriage return and line feed.
    struct Ends {
        qint64 carriageReturnLineFeed = 0;
        qint64 carriageReturn = 0; // alone, so far: a line feed may still come in the next chunk
        qint64 lineFeed = 0;       // alone
    };

    static constexpr char byteOrderMark[] = "\xEF\xBB\xBF";

    // Calls lineEnded(const Line &) for every line the bytes complete.
    template<typename LineEnded>
    void add(const char *bytes, qsizetype length, LineEnded &&lineEnded)
    {
        qsizetype i = 0;
        if (markSeen < 3)
            i = skipByteOrderMark(bytes, length);
        // The next carriage return and line feed in this chunk, each found once: whole runs
        // between line ends at a time, as most of a big file is lines that only need their
        // length known.
        const char *nextReturn = nullptr;
        const char *nextFeed = nullptr;
        qsizetype returnFrom = i, feedFrom = i;
        while (i < length) {
            if (afterCarriageReturn) {
                afterCarriageReturn = false;
                if (bytes[i] == '\n') {
                    --ends.carriageReturn;
                    ++ends.carriageReturnLineFeed;
                    ++i;
                    continue;
                }
            }
            if (returnFrom <= i) {
                nextReturn = find(bytes, i, length, '\r');
                returnFrom = nextReturn ? nextReturn - bytes + 1 : length + 1;
            }
            if (feedFrom <= i) {
                nextFeed = find(bytes, i, length, '\n');
                feedFrom = nextFeed ? nextFeed - bytes + 1 : length + 1;
            }
            const char *found
                = nextReturn && (!nextFeed || nextReturn < nextFeed) ? nextReturn : nextFeed;
            const qsizetype end = found ? found - bytes : length;
            append(bytes + i, end - i);
            i = end;
            if (found) {
                lineEnded(line);
                line = Line();
                if (*found == '\r') {
                    ++ends.carriageReturn;
                    afterCarriageReturn = true;
                } else {
                    ++ends.lineFeed;
                }
                ++i;
            }
        }
    }

    // The last line needs no line end; an empty one is no line.
    template<typename LineEnded>
    void finish(LineEnded &&lineEnded)
    {
        if (markSeen > 0 && markSeen < 3) // a file that is only the start of a mark
            append(byteOrderMark, markSeen);
        markSeen = 3;
        if (line.length > 0)
            lineEnded(line);
        line = Line();
    }

    const Ends &lineEnds() const { return ends; }
    bool skippedByteOrderMark() const { return markSkipped; }

private:
    static const char *find(const char *bytes, qsizetype from, qsizetype length, char c)
    {
        return static_cast<const char *>(std::memchr(bytes + from, c, size_t(length - from)));
    }

    // Matches the first bytes of the file against the mark, across chunks; returns where the
    // rest of this chunk starts. Bytes that turn out not to be a mark go to the line.
    qsizetype skipByteOrderMark(const char *bytes, qsizetype length)
    {
        qsizetype i = 0;
        while (i < length && markSeen < 3) {
            if (bytes[i] != byteOrderMark[markSeen]) {
                append(byteOrderMark, markSeen);
                markSeen = 3;
                return i;
            }
            ++markSeen;
            ++i;
        }
        markSkipped = markSeen == 3;
        return i;
    }

    // Adds a run of ordinary characters (no line end among them) to the line.
    void append(const char *run, qsizetype size)
    {
        if (size <= 0)
            return;
        if (line.length < gridColumns) {
            const qsizetype kept = std::min<qsizetype>(size, gridColumns - line.length);
            std::memcpy(line.start.data() + line.length, run, size_t(kept));
        }
        line.last = run[size - 1];
        line.length += size;
    }

    Line line;
    Ends ends;
    bool afterCarriageReturn = false;
    int markSeen = 0; // bytes of the byte-order mark matched at the start; 3 once decided
    bool markSkipped = false;
};

} // namespace vorrin
