// libFuzzer target for reading a level: any bytes, read over the walled level with ReadLevel
// from a real file (or whole, from memory) and, in pieces, through LevelReader. Aborts when
// the grid holds anything but the file's usable lines over the walled level, when LevelText
// is not 330 bytes, or when reading LevelText back gives another grid.

#include "files/leveltext.h"
#include "model/levelgrid.h"
#include "scratchfile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

using namespace vorrin;

namespace {

[[noreturn]] void violation(const char *what)
{
    std::fprintf(stderr, "level_fuzzer: %s\n", what);
    std::abort();
}

// The usable lines as the file format defines them, worked out here independently: a
// UTF-8 byte-order mark at the very start is skipped, a line ends at CR or LF, a LF right
// after a CR belongs to that line end, and only lines of exactly 20 bytes count.
QList<QByteArray> usableLines(const uint8_t *data, size_t size)
{
    QList<QByteArray> lines;
    QByteArray line;
    bool afterCarriageReturn = false;
    const auto endLine = [&] {
        if (line.size() == 20)
            lines.append(line);
        line.clear();
    };
    const size_t start = size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF ? 3 : 0;
    for (size_t i = start; i < size; ++i) {
        const char c = char(data[i]);
        const bool partOfCarriageReturnLineFeed = c == '\n' && afterCarriageReturn;
        afterCarriageReturn = c == '\r';
        if (partOfCarriageReturnLineFeed)
            continue;
        if (c == '\r' || c == '\n')
            endLine();
        else if (line.size() <= 20) // longer lines are unusable however long
            line.append(c);
    }
    if (!line.isEmpty())
        endLine();
    return lines;
}

const QString &scratchFile()
{
    // Per process: with -jobs each worker has its own file. /dev/shm keeps the writes off disk.
    static const QString path = QStringLiteral("%1/vorrin-fuzz-%2.txt")
                                    .arg(access("/dev/shm", W_OK) == 0 ? QStringLiteral("/dev/shm")
                                                                       : QStringLiteral("/tmp"))
                                    .arg(getpid());
    return path;
}

void writeScratch(const uint8_t *data, size_t size)
{
    if (!writeScratchFile(scratchFile().toLocal8Bit().constData(), data, size))
        violation("cannot write the scratch file");
}

void removeScratch()
{
    ::unlink(scratchFile().toLocal8Bit().constData());
}

// Grids made once and copied: SetNib's table search is most of an execution otherwise.
const LevelGrid &walledLevel()
{
    static const LevelGrid walled = [] {
        LevelGrid grid;
        grid.ResetLevel();
        return grid;
    }();
    return walled;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    std::atexit(removeScratch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const LevelGrid &walled = walledLevel();

    // The real file path costs most of an execution in system calls, so it takes the first
    // input (a reproduced crash is always the first) and every 16th; the rest are read from
    // memory in one piece, as ReadLevel hands a small file over.
    static unsigned executions = 0;
    LevelGrid fromFile = walled;
    if (executions++ % 16 == 0) {
        writeScratch(data, size);
        if (ReadLevel(scratchFile(), fromFile))
            violation("ReadLevel failed on a plain file");
    } else {
        LevelReader whole(fromFile);
        whole.add(reinterpret_cast<const char *>(data), qsizetype(size));
        whole.finish();
    }

    // The same bytes in pieces whose size the input picks: where a chunk ends must not matter.
    LevelGrid fromPieces = walled;
    LevelReader reader(fromPieces);
    const size_t piece = size ? 1 + data[0] % 23 : 1;
    for (size_t at = 0; at < size; at += piece)
        reader.add(reinterpret_cast<const char *>(data) + at,
                   qsizetype(std::min(piece, size - at)));
    reader.finish();

    const QList<QByteArray> lines = usableLines(data, size);
    for (int cell = 0; cell < cellCount; ++cell) {
        const int row = cell / gridColumns;
        const char expected
            = row < lines.size() ? lines[row][cell % gridColumns] : walled.code(cell);
        if (fromFile.code(cell) != expected)
            violation(
                "a cell holds a byte that is neither from a usable line nor the walled level");
        if (fromPieces.code(cell) != expected)
            violation("reading in pieces gave another grid");
    }

    const QByteArray text = LevelText(fromFile);
    if (text.size() != levelTextSize)
        violation("LevelText is not 330 bytes");

    // A grid whose first three cells hold the bytes of a byte-order mark (codes outside the nib
    // table, from a file) is the one level whose text reads back otherwise: the reader skips a
    // mark at the start of a file.
    if (text.startsWith(LevelLines::byteOrderMark))
        return 0;

    // Back again, over a grid that holds something else in every cell. In memory: the file
    // path has been taken once per input already, and a second file would halve the speed.
    LevelGrid again = walled;
    for (int cell = 0; cell < cellCount; ++cell) {
        if (again.code(cell) == fromFile.code(cell))
            again.SetNib(fromFile.code(cell) == 'P' ? 'E' : 'P', cell);
    }
    LevelReader back(again);
    back.add(text.constData(), text.size());
    back.finish();
    for (int cell = 0; cell < cellCount; ++cell) {
        if (again.code(cell) != fromFile.code(cell))
            violation("reading LevelText back gave another grid");
    }
    return 0;
}
