/*
 * Turns a grid into the file's text and back. Each ReadLevel form first collects all the bytes,
 * then put() hands them to PutLevel(), which runs them through a LevelReader on the grid. The
 * reader leaves line splitting to LevelLines and fills the next row with each usable line until no
 * row is left to fill.
 */
#include "files/leveltext.h"

#include "files/plainfile.h"
#include "model/levelgrid.h"

namespace vorrin {

QByteArray LevelText(const LevelGrid &grid)
{
    QByteArray text;
    // 15 rows of 22 bytes make 330, so the appends below never have to grow the buffer.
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
    // A skipped line uses up no row: after a first line of 19 bytes, a second of 20 still fills
    // row 0.
    if (!line.usable() || full())
        return;
    for (int column = 0; column < gridColumns; ++column)
        grid.SetNib(line.start[column], LevelGrid::cellIndex(rowsFilled, column));
    ++rowsFilled;
}

namespace {

Result<QByteArray, Failure> readAll(PlainFile &file)
{
    QByteArray bytes;
    // Bytes gathered before a failure are dropped with it, so a caller never gets part of a file.
    if (auto failure = readOpenFile(file, [&bytes](const char *chunk, qsizetype size) {
            bytes.append(chunk, size);
            return true;
        }))
        return *failure;
    return bytes;
}

Result<QByteArray, Failure> readAll(const NativePath &path)
{
    PlainFile file;
    if (auto failure = file.openForReading(path))
        return *failure;
    return readAll(file);
}

// The whole file is read before the first cell changes.
std::optional<Failure> put(const Result<QByteArray, Failure> &bytes, LevelGrid &grid)
{
    if (!bytes)
        return bytes.error();
    PutLevel(*bytes, grid);
    return std::nullopt;
}

} // namespace

void PutLevel(const QByteArray &bytes, LevelGrid &grid)
{
    LevelReader reader(grid);
    reader.add(bytes.constData(), bytes.size());
    // Without this a last row that has no line end would never reach the grid.
    reader.finish();
}

Result<QByteArray, Failure> ReadLevelBytes(const QString &path)
{
    const auto native = nativePath(path);
    if (const auto *failure = std::get_if<Failure>(&native))
        return *failure;
    return readAll(std::get<NativePath>(native));
}

std::optional<Failure> ReadLevel(const NativePath &path, LevelGrid &grid)
{
    return put(readAll(path), grid);
}

std::optional<Failure> ReadLevel(PlainFile &file, LevelGrid &grid)
{
    return put(readAll(file), grid);
}

std::optional<Failure> ReadLevel(const QString &path, LevelGrid &grid)
{
    return put(ReadLevelBytes(path), grid);
}

} // namespace vorrin
