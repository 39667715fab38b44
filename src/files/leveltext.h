#pragma once
// The level file: 15 lines of 20 one-byte codes, each ended by CR LF.

#include "files/failure.h"
#include "files/levellines.h"
#include "files/nativepath.h"
#include "files/result.h"
#include "model/levelgrid.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace vorrin {

class PlainFile;

// A line of the level file: a row's codes, then CR LF.
inline constexpr int levelLineLength = gridColumns + 2;
inline constexpr int levelTextSize = gridRows * levelLineLength;

// The 330-byte text of the grid's stored codes; hidden cells are written like visible ones.
QByteArray LevelText(const LevelGrid &grid);

// Reads the level file at path into the grid through SetNib, row after row of its usable
// (exactly 20-byte) lines, over whatever the grid holds. The whole file (at most
// plainFileLimit bytes) is read before the first cell changes, so a file that fails leaves
// the grid as it was.
std::optional<Failure> ReadLevel(const QString &path, LevelGrid &grid);
std::optional<Failure> ReadLevel(const NativePath &path, LevelGrid &grid);
// The same from a file already open, such as a tool's standard input.
std::optional<Failure> ReadLevel(PlainFile &file, LevelGrid &grid);

// ReadLevel in two halves, for a read that must not wait on the window's thread: the file's
// bytes, read anywhere (at most plainFileLimit), then laid into the grid on its own thread.
Result<QByteArray, Failure> ReadLevelBytes(const QString &path);
void PutLevel(const QByteArray &bytes, LevelGrid &grid);

// Feeds bytes to the grid as ReadLevel does; used by ReadLevel and by tools that read levels
// from elsewhere. Call add() with each chunk, in order, then finish().
class LevelReader
{
public:
    explicit LevelReader(LevelGrid &grid) : grid(grid) { }

    void add(const char *bytes, qsizetype length);
    void finish();
    // Every row has been filled: nothing further in the file can change the grid.
    bool full() const { return rowsFilled == gridRows; }

private:
    void lineEnded(const LevelLines::Line &line);

    LevelGrid &grid;
    LevelLines lines;
    int rowsFilled = 0;
};

} // namespace vorrin
