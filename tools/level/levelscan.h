#pragma once
// Goes through a level file's lines as the editor's reader does (a usable line is exactly 20
// bytes) and keeps what a designer needs to hear about them. Memory stays the same whatever
// the size.

#include "files/levellines.h"
#include "model/levelgrid.h"

#include <QByteArray>
#include <QList>

#include <array>
#include <span>

namespace vorrin {

class LevelScan
{
public:
    // Only this many lines passed over are kept; the rest are counted.
    static constexpr int keptLines = 20;

    struct Line {
        qint64 number = 0;                     // from 1
        qint64 length = 0;                     // bytes, line end excluded
        std::array<char, gridColumns> start{}; // its first bytes, to show it by
        bool endsInBlank = false;

        QByteArray shown() const
        {
            return QByteArray(start.data(), int(qMin<qint64>(length, gridColumns)));
        }
    };
    struct Row {
        qint64 line = 0;
        std::array<char, gridColumns> codes{};
    };

    void add(const char *bytes, qsizetype length);
    void finish();

    qint64 size() const { return byteCount; }
    // Read past by the editor, but not what Save writes.
    bool startsWithByteOrderMark() const { return lines.skippedByteOrderMark(); }
    const LevelLines::Ends &lineEnds() const { return lines.lineEnds(); }

    // The rows the editor fills, in order; at most 15.
    std::span<const Row> rows() const { return {filled.data(), std::size_t(filledCount)}; }
    bool full() const { return filledCount == gridRows; }

    // Lines passed over before the last row was filled: the first keptLines, and how many.
    const QList<Line> &passedOver() const { return passed; }
    qint64 passedOverCount() const { return passedCount; }

    // What follows the 15th row: ignored by the editor.
    qint64 linesAfter() const { return afterCount; }
    qint64 nonEmptyLinesAfter() const { return afterNonEmpty; }
    qint64 usableLinesAfter() const { return afterUsable; }
    qint64 lastRowLine() const { return full() ? filled.back().line : 0; }

private:
    void endLine(const LevelLines::Line &text);

    std::array<Row, gridRows> filled{}; // never more, so kept in place
    int filledCount = 0;
    QList<Line> passed;
    qint64 passedCount = 0;
    qint64 afterCount = 0;
    qint64 afterNonEmpty = 0;
    qint64 afterUsable = 0;

    qint64 byteCount = 0;
    LevelLines lines;
    qint64 lineNumber = 1;
};

} // namespace vorrin
