#include "levelscan.h"

#include <cstring>

namespace vorrin {

static constexpr char byteOrderMarkBytes[] = "\xEF\xBB\xBF";

void LevelScan::add(const char *bytes, qsizetype length)
{
    for (qsizetype i = 0; i < length; ++i, ++byteCount) {
        const char c = bytes[i];
        if (byteCount < qint64(head.size()))
            head[byteCount] = c;
        if (c == '\r') {
            carriageReturns = true;
            endLine();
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
        lastByte = c;
        ++line.length;
    }
}

void LevelScan::finish()
{
    // As in the editor's reader: a last line needs no line end, but an empty one is none.
    if (line.length > 0)
        endLine();
}

bool LevelScan::startsWithByteOrderMark() const
{
    return byteCount >= 3 && std::memcmp(head.data(), byteOrderMarkBytes, 3) == 0;
}

void LevelScan::endLine()
{
    line.endsInBlank = line.length > 0 && (lastByte == ' ' || lastByte == '\t');
    const bool usable = line.length == gridColumns;
    if (full()) {
        ++afterCount;
        afterNonEmpty += line.length > 0;
        afterUsable += usable;
    } else if (usable) {
        Row row;
        row.line = line.number;
        row.codes = line.start;
        filled.append(row);
    } else {
        bareFeeds += line.bareLineFeeds;
        if (passed.size() < keptLines)
            passed.append(line);
        ++passedCount;
    }
    line = Line{line.number + 1, 0, 0, {}, false};
}

} // namespace vorrin
