/*
 * Makes test files from an xorshift generator: junk text cut to an exact byte count, and level
 * text of 20 table codes a row. The seed alone decides the content.
 */
#include "junk.h"

#include "model/nibtable.h"

#include <QFile>

namespace bench {

namespace {

// A small fixed generator: the same files on every run and every machine.
struct Series {
    unsigned state;
    unsigned next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
};

} // namespace

bool writeJunkFile(const QString &path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    Series series{0x2545f491u};
    QByteArray chunk;
    chunk.reserve(1 << 20);
    qint64 written = 0;
    while (written < bytes) {
        chunk.clear();
        // A line adds at most 119 + 2 bytes, so stopping 200 short keeps the chunk within its
        // reserved 1 MiB.
        while (chunk.size() < (1 << 20) - 200) {
            int length = int(series.next() % 120);
            if (length == 20)
                ++length;
            for (int i = 0; i < length; ++i)
                chunk.append(char(' ' + series.next() % 95));
            chunk.append("\r\n", 2);
        }
        const qint64 wanted = qMin<qint64>(chunk.size(), bytes - written);
        if (file.write(chunk.constData(), wanted) != wanted)
            return false;
        written += wanted;
    }
    return file.flush();
}

QByteArray levelText(int rows, unsigned seed)
{
    // Seed 0 starts the state at 1: an xorshift state of zero would give zeros for ever.
    Series series{seed * 2654435761u + 1};
    QByteArray text;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < 20; ++column)
            text.append(vorrin::nibTable[series.next() % vorrin::nibTable.size()].code);
        text.append("\r\n", 2);
    }
    return text;
}

} // namespace bench
