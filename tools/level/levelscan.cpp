#include "levelscan.h"

#include <cstring>

namespace vorrin {

static constexpr char byteOrderMarkBytes[] = "\xEF\xBB\xBF";

void LevelScan::add(const char *bytes, qsizetype length)
{
    if (length <= 0)
        return;
    for (qsizetype i = 0; i < length && byteCount + i < qint64(head.size()); ++i)
        head[byteCount + i] = bytes[i];
    byteCount += length;
    if (!carriageReturns && std::memchr(bytes, '\r', size_t(length)))
        carriageReturns = true;
    lines.add(bytes, length, [this](const LevelLines::Line &text) { endLine(text); });
}

void LevelScan::finish()
{
    lines.finish([this](const LevelLines::Line &text) { endLine(text); });
}

bool LevelScan::startsWithByteOrderMark() const
{
    return byteCount >= 3 && std::memcmp(head.data(), byteOrderMarkBytes, 3) == 0;
}

void LevelScan::endLine(const LevelLines::Line &text)
{
    const Line line{lineNumber++, text.length, text.bareLineFeeds, text.start,
                    text.length > 0 && (text.last == ' ' || text.last == '\t')};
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
}

} // namespace vorrin
