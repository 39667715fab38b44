#include "leveltext.h"

#include "levelgrid.h"
#include "plainfile.h"

namespace vorrin {

QByteArray LevelText(const LevelGrid &grid)
{
    QByteArray text;
    text.reserve(levelTextSize);
    for (int row = 0; row < gridRows; ++row) {
        for (int column = 0; column < gridColumns; ++column)
            text.append(grid.code(row * gridColumns + column));
        text.append("\r\n", 2);
    }
    return text;
}

void LevelReader::add(const char *bytes, qsizetype length)
{
    for (qsizetype i = 0; i < length; ++i) {
        const char c = bytes[i];
        if (c == '\r') {
            endLine();
            afterCarriageReturn = true;
            continue;
        }
        // A line feed ends nothing by itself: only right after a carriage return is it
        // part of the line end.
        const bool lineEndRest = c == '\n' && afterCarriageReturn;
        afterCarriageReturn = false;
        if (lineEndRest)
            continue;
        if (lineLength < gridColumns)
            line[lineLength] = c;
        ++lineLength;
    }
}

void LevelReader::finish()
{
    if (lineLength > 0)
        endLine();
}

void LevelReader::endLine()
{
    if (lineLength == gridColumns && rowsFilled < gridRows) {
        for (int column = 0; column < gridColumns; ++column)
            grid.SetNib(line[column], rowsFilled * gridColumns + column);
        ++rowsFilled;
    }
    lineLength = 0;
}

std::optional<Failure> ReadLevel(const QString &path, LevelGrid &grid)
{
    PlainFile file;
    if (auto failure = file.openForReading(path))
        return failure;

    LevelReader reader(grid);
    char buffer[64 * 1024];
    while (!reader.full()) {
        qsizetype got = 0;
        if (auto failure = file.read(buffer, sizeof buffer, got))
            return failure;
        if (got == 0)
            break;
        reader.add(buffer, got);
    }
    reader.finish();
    return std::nullopt;
}

} // namespace vorrin
