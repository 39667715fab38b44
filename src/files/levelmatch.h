#pragma once
// Whether a level file holds exactly a given level and nothing that the editor would not
// write back, but for its line ends, a byte-order mark at its start and empty lines at its
// end: a file that Test Level may write over in the editor's own form without losing a thing.
// Lines are taken as the level reader takes them (levellines.h), in chunks of any size.

#include "files/levellines.h"

#include <QByteArray>

namespace vorrin {

class LevelMatch
{
public:
    // `text` is the level as LevelText writes it.
    explicit LevelMatch(const QByteArray &text) : text(text) { }

    // False once the bytes so far already hold something else: reading may stop there.
    bool add(const char *bytes, qsizetype length);
    // Whether the whole file held the level alone.
    bool finish();

private:
    void lineEnded(const LevelLines::Line &line);

    const QByteArray text;
    LevelLines lines;
    int rowsMatched = 0;
    bool other = false; // a line that is neither the next row nor an empty line after the last
};

} // namespace vorrin
