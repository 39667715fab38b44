#include "files/leveltext.h"

#include "files/plainfile.h"
#include "model/levelgrid.h"

namespace vorrin {

QByteArray LevelText(const LevelGrid &grid)
{
    QByteArray text;
    text.reserve(levelTextSize);
    for (int row = 0; row < gridRows; ++row) {
        for (int column = 0; column < gridColumns; ++column)
            text.append(grid.code(LevelGrid::cellIndex(row, column)));
        text.append("\r\n", 2);
    }
    return text;
}

void LevelReader::add(const char *bytes, qsizetype length)
{
    lines.add(bytes, length, [this](const LevelLines::Line &line) { lineEnded(line); });
}

void LevelReader::finish()
{
    lines.finish([this](const LevelLines::Line &line) { lineEnded(line); });
}

void LevelReader::lineEnded(const LevelLines::Line &line)
{
    if (!line.usable() || full())
        return;
    for (int column = 0; column < gridColumns; ++column)
        grid.SetNib(line.start[column], LevelGrid::cellIndex(rowsFilled, column));
    ++rowsFilled;
}

std::optional<Failure> ReadLevel(const NativePath &path, LevelGrid &grid)
{
    PlainFile file;
    if (auto failure = file.openForReading(path))
        return failure;
    return ReadLevel(file, grid);
}

std::optional<Failure> ReadLevel(PlainFile &file, LevelGrid &grid)
{
    QByteArray bytes;
    if (auto failure = readOpenFile(file, [&bytes](const char *chunk, qsizetype size) {
            bytes.append(chunk, size);
            return true;
        }))
        return failure;
    LevelReader reader(grid);
    reader.add(bytes.constData(), bytes.size());
    reader.finish();
    return std::nullopt;
}

std::optional<Failure> ReadLevel(const QString &path, LevelGrid &grid)
{
    return withNativePath(path,
                          [&grid](const NativePath &native) { return ReadLevel(native, grid); });
}

} // namespace vorrin
