// The level text: what LevelText writes and what ReadLevel takes from a file.

#include "filebytes.h"
#include "files/levelfile.h"
#include "files/levellines.h"
#include "files/leveltext.h"
#include "files/nativepath.h"
#include "files/plainfile.h"
#include "inchild.h"
#include "levelrows.h"
#include "model/levelgrid.h"
#include "nativefile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

using namespace vorrin;

namespace {

// 15 distinct rows: row r is 20 copies of 'a' + r.
QList<QByteArray> letterRows()
{
    QList<QByteArray> rows;
    // Row 0 is all 'a' and row 14 all 'o', so a row that lands one place too high or too low shows
    // up in a comparison.
    for (int r = 0; r < 15; ++r)
        rows.append(QByteArray(20, char('a' + r)));
    return rows;
}

} // namespace

// Checks both directions of the level format: LevelText turns a grid into text, and ReadLevel
// fills a grid from a file. Most tests write bytes through fileWith(), read them into a grid reset
// to the walled level, and compare the rows, so cells the file did not fill still show their
// walled content. Others feed LevelLines and LevelReader in chunks, or check that a refused path
// reports the right errno value and leaves the grid as it was.
class LevelTextTest : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;

    // The static counter gives a new path on each call, so one fixture does not overwrite another.
    // A failed write ends the program, since QVERIFY returns without a value and cannot be used in
    // a function that returns a path.
    QString fileWith(const QByteArray &bytes)
    {
        static int serial = 0;
        const QString path = folder.filePath(QStringLiteral("level%1.txt").arg(++serial));
        if (!writeFileBytes(path, bytes))
            qFatal("cannot write a fixture");
        return path;
    }

private slots:
    void walledLevelText()
    {
        LevelGrid grid;
        grid.ResetLevel();
        const QByteArray text = LevelText(grid);
        // 15 rows of 20 characters, each followed by CR LF: 15 x 22 = 330.
        QCOMPARE(text.size(), 330);
        QCOMPARE(text, levelFileText(walledRows()));
    }

    void everyByteValueRoundTrips()
    {
        LevelGrid written;
        for (int i = 0; i < cellCount; ++i) {
            // 0 to 255 in the first 256 cells; CR and LF are line ends in a file, so they
            // cannot stand in a cell that survives a read.
            const int value = i % 256;
            // The values wrap after cell 255, so cell 256 holds 0 again, and cells 266 and 269 get
            // 'x' just as cells 10 and 13 do.
            written.SetNib(value == '\r' || value == '\n' ? 'x' : char(value), i);
        }
        const QByteArray text = LevelText(written);
        LevelGrid read;
        // The second grid starts from the walled level, so a read that did nothing would not pass
        // the comparison below.
        read.ResetLevel();
        QCOMPARE(ReadLevel(fileWith(text), read), std::nullopt);
        QCOMPARE(LevelText(read), text);
    }

    void linesFillRowsFromTheTop_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QList<QByteArray>>("expectedRows");

        // Expected rows follow one rule: a line of exactly 20 characters fills the next free row
        // from the top, other lengths are passed over, and rows left without a line keep the
        // walled level.
        const QList<QByteArray> rows = letterRows();
        const QList<QByteArray> walled = walledRows();

        QTest::newRow("CR LF ends") << joined(rows, "\r\n") << rows;
        QTest::newRow("CR alone ends a line") << joined(rows, "\r") << rows;
        QTest::newRow("LF alone ends a line, as Linux editors write") << joined(rows, "\n") << rows;
        // The CR of one end and the LF of the next never meet here, so the empty lines between are
        // real ones, and they are passed over for their length.
        QTest::newRow("LF CR is two line ends, with an empty line between")
            << joined(rows, "\n\r") << rows;
        QTest::newRow("an extra empty last line") << joined(rows, "\r\n") + "\r\n" << rows;
        // Cutting two bytes removes the last CR LF, so the end of the file has to finish row 14.
        QTest::newRow("last row without line end") << joined(rows, "\r\n").chopped(2) << rows;
        QTest::newRow("empty file") << QByteArray() << walled;

        // Ten rows from the file plus the walled rows 10 to 14.
        QList<QByteArray> tenRows = rows.mid(0, 10) + walled.mid(10);
        QTest::newRow("10 usable lines fill rows 0 to 9")
            << joined(rows.mid(0, 10), "\r\n") << tenRows;
        // The title has 7 characters, so it is not a row.
        QTest::newRow("title line passed over") << "My Lvl1\r\n" + joined(rows, "\r\n") << rows;
        QTest::newRow("empty lines passed over") << "\r\n\r\n" + joined(rows, "\r\n\r\n") << rows;

        QList<QByteArray> moved = rows;
        // Row 3 becomes 21 characters long. Rows 4 to 14 then land in 3 to 13, and row 14 keeps
        // its walled content.
        moved[3] += ' ';
        QList<QByteArray> movedUp = rows;
        movedUp.removeAt(3);
        movedUp.append(walled[14]);
        QTest::newRow("a 21-character row is passed over and later rows move up")
            << joined(moved, "\r\n") << movedUp;

        QTest::newRow("byte-order mark at the start is skipped")
            << "\xEF\xBB\xBF" + joined(rows, "\r\n") << rows;
        // Two bytes of a mark plus 20 characters make a first line of 22, so 'b' lands in row 0
        // and row 14 stays walled.
        QList<QByteArray> afterMark = rows.mid(1);
        afterMark.append(walled[14]);
        QTest::newRow("the start of a mark is data: first line is 22 characters")
            << "\xEF\xBB" + joined(rows, "\r\n") << afterMark;
        QList<QByteArray> markLater = rows;
        // Row 5 with three bytes in front is 23 characters long, so the rows after it move up by
        // one.
        markLater.removeAt(5);
        markLater.append(walled[14]);
        QList<QByteArray> withLaterMark = rows;
        withLaterMark[5].prepend("\xEF\xBB\xBF");
        QTest::newRow("a mark after the start is data: that line is 23 characters")
            << joined(withLaterMark, "\r\n") << markLater;

        // The walled rows at the end are usable lines too, so the result shows that reading stops
        // filling once 15 rows are taken.
        QTest::newRow("lines after the 15th change nothing")
            << joined(rows, "\r\n") + joined(walled, "\r\n") << rows;

        QList<QByteArray> lineFeedInside = rows;
        // Still 20 bytes in total, but the line feed cuts them into lines of 9 and 10 characters,
        // and neither is a row.
        lineFeedInside[0] = "abcdefghi\nklmnopqrst";
        QList<QByteArray> splitUp = rows.mid(1);
        splitUp.append(walled[14]);
        QTest::newRow("a line feed inside a row splits it into two short lines")
            << joined(lineFeedInside, "\r\n") << splitUp;

        QList<QByteArray> manyLines = rows;
        // 2,015 lines of 20 are 40,300 cells, past 32,767, the largest signed 16-bit number. A
        // counter that wrapped would write over the grid again with 'W'.
        for (int i = 0; i < 2000; ++i)
            manyLines.append(QByteArray(20, 'W'));
        QTest::newRow("2,000 more usable lines than a 16-bit cell counter counts change nothing")
            << joined(manyLines, "\r\n") << rows;
        // The long line, its CR LF and the 330 bytes of rows add up to 68 bytes below the limit,
        // so the line's length is what is tested and not the file's size.
        QTest::newRow("a line of nearly 1 MiB is passed over and later lines fill the rows")
            << QByteArray(plainFileLimit - 400, 'Q') + "\r\n" + joined(rows, "\r\n") << rows;
        const QByteArray level = joined(rows, "\r\n");
        // Line feeds pad the front up to the limit. They are empty lines, so the rows behind them
        // still fill the grid from the top.
        QTest::newRow("a file of exactly 1 MiB is read")
            << QByteArray(plainFileLimit - level.size(), '\n') + level << rows;
    }
    void linesFillRowsFromTheTop()
    {
        QFETCH(QByteArray, file);
        QFETCH(QList<QByteArray>, expectedRows);
        LevelGrid grid;
        // Needed by the cases with fewer than 15 usable lines, whose expected rows end in walled
        // ones.
        grid.ResetLevel();
        QCOMPARE(ReadLevel(fileWith(file), grid), std::nullopt);
        QCOMPARE(rowsOf(grid), expectedRows);
    }

    // Whatever the chunks, every line comes out whole (its length, its first bytes and its last
    // byte), the line ends and the byte-order mark are told apart the same way, and a level
    // fills the grid the same way.
    void linesAreTheSameInAnyChunks_data()
    {
        QTest::addColumn<int>("chunk");
        // Size 1 splits each CR LF and the mark itself, 21 first cuts a 20-character row between
        // its CR and LF, 22 cuts right after that pair, and the largest size takes the whole text
        // at once.
        for (int chunk : {1, 2, 3, 7, 21, 22, 64, 1 << 20})
            QTest::addRow("chunks of %d", chunk) << chunk;
    }
    void linesAreTheSameInAnyChunks()
    {
        QFETCH(int, chunk);
        // The run after "x " is CR, CR LF, LF, CR: the first CR ends the 27-byte line, and the
        // other three ends each close an empty line.
        const QByteArray text = "\xEF\xBB\xBFshort\r\n" + QByteArray(20, 'a') + "\r\n"
            + QByteArray(30, 'b') + "\nmiddle\n" + QByteArray(25, 'c') + "x \r\r\n\n\r"
            + QByteArray(100, 'd') + "\r\nlast";
        using Seen = std::tuple<QByteArray, qint64, char>;
        QList<Seen> seen;
        const auto ended = [&](const LevelLines::Line &line) {
            // Line.start is read for 20 bytes at most, while length counts the whole line. An
            // empty line has no last byte, so '-' stands in for it.
            seen.append({QByteArray(line.start.data(), qMin<qint64>(line.length, 20)), line.length,
                         line.length ? line.last : '-'});
        };
        LevelLines lines;
        // The last chunk is cut to what is left of the text. The same LevelLines object takes all
        // the chunks, so it must carry an unfinished line, a CR or part of a mark from one add()
        // to the next.
        for (qsizetype at = 0; at < text.size(); at += chunk)
            lines.add(text.constData() + at, qMin(qsizetype(chunk), text.size() - at), ended);
        // The text does not end in a line end, so "last" is reported only by finish().
        lines.finish(ended);
        const QList<Seen> expected{
            {"short", 5, 't'},
            {QByteArray(20, 'a'), 20, 'a'},
            {QByteArray(20, 'b'), 30, 'b'},
            {"middle", 6, 'e'},
            {QByteArray(20, 'c'), 27, ' '},
            {"", 0, '-'}, // between CR and CR LF
            {"", 0, '-'}, // ended by the LF alone
            {"", 0, '-'}, // ended by the last CR alone
            {QByteArray(20, 'd'), 100, 'd'},
            {"last", 4, 't'},
        };
        QCOMPARE(seen, expected);
        QVERIFY(lines.skippedByteOrderMark());
        // Ten lines but nine line ends, as "last" has none. CR LF ends "short", the 'a' line, the
        // first empty line and the 'd' line.
        QCOMPARE(lines.lineEnds().carriageReturnLineFeed, 4);
        // One ends the 27-byte line, the other the third empty line.
        QCOMPARE(lines.lineEnds().carriageReturn, 2);
        // These end the 'b' line, "middle" and the second empty line.
        QCOMPARE(lines.lineEnds().lineFeed, 3);

        // A CR LF split between two chunks is still one line end for the grid.
        const QByteArray level = joined(letterRows(), "\r\n");
        LevelGrid grid;
        // LevelReader writes into the grid it is given. If the CR and LF of a split pair counted
        // as two ends, the extra line would be empty and the rows would still match, which is why
        // the counts above are checked as well.
        LevelReader reader(grid);
        for (qsizetype at = 0; at < level.size(); at += chunk)
            reader.add(level.constData() + at, qMin(qsizetype(chunk), level.size() - at));
        reader.finish();
        QCOMPARE(rowsOf(grid), letterRows());
    }

    // A file that is no more than the start of a mark is one short line of those bytes.
    void theStartOfAMarkAloneIsALine()
    {
        QList<QByteArray> seen;
        LevelLines lines;
        const auto ended = [&](const LevelLines::Line &line) {
            seen.append(QByteArray(line.start.data(), int(line.length)));
        };
        // After either byte a full mark is still possible, so it takes finish() to settle that
        // these two bytes are data.
        lines.add("\xEF", 1, ended);
        lines.add("\xBB", 1, ended);
        lines.finish(ended);
        QCOMPARE(seen, QList<QByteArray>{"\xEF\xBB"});
        QVERIFY(!lines.skippedByteOrderMark());
    }

    void unreadablePathsFailBeforeAnyCellChanges_data()
    {
        // The kind chooses the path built in the test, and the number is the errno value that
        // ReadLevel must report for it.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("number");
        QTest::newRow("missing file") << "missing" << ENOENT;
        QTest::newRow("empty path") << "empty" << ENOENT;
        QTest::newRow("folder") << "folder" << EISDIR;
        // Too big for a level: refused before a byte is read, rows at its start or not.
        QTest::newRow("one byte over 1 MiB") << "over the limit" << EFBIG;
        QTest::newRow("a sparse terabyte, at once") << "terabyte" << EFBIG;
        // Names a QString cannot carry unchanged: the file named is not the file opened.
        QTest::newRow("name decoded with a replacement character") << "replaced" << EILSEQ;
        QTest::newRow("name with an unpaired surrogate") << "surrogate" << EILSEQ;
        QTest::newRow("name with a NUL") << "nul" << EINVAL;
#ifdef Q_OS_UNIX
        QTest::newRow("FIFO never blocks") << "fifo" << EINVAL;
        QTest::newRow("device") << "device" << EINVAL;
        QTest::newRow("socket") << "socket" << EINVAL;
        QTest::newRow("no read permission") << "unreadable" << EACCES;
#endif
    }
    void unreadablePathsFailBeforeAnyCellChanges()
    {
        QFETCH(QString, kind);
        QFETCH(int, number);
        // The "empty" kind matches no branch below, so its path stays empty.
        QString path;
        if (kind == QLatin1String("missing"))
            path = folder.filePath(QStringLiteral("no such level.txt"));
        else if (kind == QLatin1String("folder"))
            path = folder.path();
        else if (kind == QLatin1String("over the limit")) {
            const QByteArray level = joined(letterRows(), "\r\n");
            // Spaces fill the file up to exactly one byte over the limit. The 15 usable rows stand
            // first, so a reader that filled cells before checking the size would change the grid.
            path = fileWith(level + QByteArray(plainFileLimit + 1 - level.size(), ' '));
        } else if (kind == QLatin1String("terabyte")) {
            path = folder.filePath(QStringLiteral("huge.txt"));
            QFile huge(path);
            QVERIFY(huge.open(QIODevice::WriteOnly));
            // resize() sets the length without writing data. Some file systems refuse such a
            // length, and then the case is skipped.
            if (!huge.resize(qint64(1) << 40))
                QSKIP("this file system holds no sparse terabyte");
        } else if (kind == QLatin1String("replaced")) {
            // As a lossy decoding leaves "lvl\xff.txt", a file that exists.
            QVERIFY(writeNativeFileBytes(nativeName(folder.path(), "lvl\xff.txt"),
                                         joined(letterRows(), "\r\n")));
            // The file on disk has the byte 0xFF in its name, which is not the encoding of U+FFFD.
            // The expected answer is EILSEQ, not ENOENT, so that the user learns the name is the
            // trouble.
            path = folder.filePath(QStringLiteral("lvl\uFFFD.txt"));
        } else if (kind == QLatin1String("surrogate"))
            path = folder.filePath(QStringLiteral("lvl")) + QChar(0xDCFF) + QStringLiteral(".txt");
        else if (kind == QLatin1String("nul")) {
            // The part before the NUL names a real, readable level. If the path were cut there, as
            // a C string is, the read would succeed and the test would fail.
            path = fileWith(joined(letterRows(), "\r\n"));
            path += QChar::Null + QStringLiteral("more");
        }
#ifdef Q_OS_UNIX
        else if (kind == QLatin1String("fifo")) {
            path = folder.filePath(QStringLiteral("fifo"));
            // Nothing writes to this FIFO, so a plain blocking open for reading would wait
            // forever.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("device"))
            path = QStringLiteral("/dev/zero");
        else if (kind == QLatin1String("socket")) {
            path = folder.filePath(QStringLiteral("socket"));
            const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            qstrncpy(address.sun_path, QFile::encodeName(path).constData(),
                     sizeof address.sun_path);
            // Binding is what creates the socket's entry in the folder.
            QCOMPARE(::bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        } else if (kind == QLatin1String("unreadable")) {
            path = fileWith(joined(letterRows(), "\r\n"));
            // Leaves the owner write permission alone, so opening for reading gives EACCES unless
            // the user is root.
            QFile::setPermissions(path, QFileDevice::WriteOwner);
        }
#endif
        LevelGrid grid;
        grid.ResetLevel();
        // The grid is compared through its text, taken before the failing read.
        const QByteArray before = LevelText(grid);
        if (kind == QLatin1String("unreadable") && ::geteuid() == 0) {
            // Root reads any file: nobody, who may reach the file but not read it, reads it.
            QVERIFY(QFile::setPermissions(folder.path(),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                              | QFile::ExeOther));
            // The lambda's result becomes the child's status. It is the errno value only when the
            // read failed and the grid kept its text; otherwise it is 0, which does not match the
            // expected number.
            const ChildResult read = runInChild({.user = nobody}, [&](QByteArray &) {
                const std::optional<Failure> failure = ReadLevel(path, grid);
                return failure && LevelText(grid) == before ? failure->number : 0;
            });
            // The folder is closed to others again before the comparison, since a failed QCOMPARE
            // would leave the function at once.
            QVERIFY(QFile::setPermissions(folder.path(),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            QCOMPARE(read.status, number);
            return;
        }
        const std::optional<Failure> failure = ReadLevel(path, grid);
        QVERIFY(failure);
        QCOMPARE(failure->number, number);
        QVERIFY(!failure->description.isEmpty());
        QCOMPARE(LevelText(grid), before);
        // The QString path stands for different bytes than the file has, so it is removed by its
        // native name.
        if (kind == QLatin1String("replaced")) // Qt's own removal cannot name it
            QCOMPARE(::unlink(nativeName(folder.path(), "lvl\xff.txt").constData()), 0);
    }

    // A name is taken when its bytes survive the trip through a QString and back: a valid
    // UTF-8 name that holds U+FFFD is its own, while the lossy decoding of a name that is
    // not UTF-8 stands for another file. `made` is what the folder holds ("/" ends a folder).
    void namesWhoseBytesSurviveTheTrip_data()
    {
        QTest::addColumn<QByteArrayList>("made");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("named"); // the bytes the path stands for, or empty
        // EF BF BD is the UTF-8 form of U+FFFD, so this name comes back from a QString byte for
        // byte.
        const QByteArray utf8 = "lvl\xEF\xBF\xBD.txt";
        const QString replaced = QStringLiteral("lvl\uFFFD.txt");
        QTest::newRow("UTF-8 name holding U+FFFD") << QByteArrayList{utf8} << replaced << utf8;
        // Nothing of that name exists yet. It must still be taken, or a new level could not be
        // saved under it.
        QTest::newRow("new UTF-8 name holding U+FFFD") << QByteArrayList{} << replaced << utf8;
        QTest::newRow("in a UTF-8 folder holding U+FFFD")
            << QByteArrayList{"d\xEF\xBF\xBD/", "d\xEF\xBF\xBD/lvl.txt"}
            << QStringLiteral("d\uFFFD/lvl.txt") << QByteArray("d\xEF\xBF\xBD/lvl.txt");
        QTest::newRow("lossy decoding of a name")
            << QByteArrayList{"lvl\xFF.txt"} << replaced << QByteArray();
        // Both files decode to the same QString, so the text alone cannot tell which one was
        // meant, and the name is refused.
        QTest::newRow("UTF-8 name beside its lossy twin")
            << QByteArrayList{utf8, "lvl\xFE.txt"} << replaced << QByteArray();
        QTest::newRow("lossy decoding of a folder")
            << QByteArrayList{"d\xFF/", "d\xFF/lvl.txt"} << QStringLiteral("d\uFFFD/lvl.txt")
            << QByteArray();
    }
    void namesWhoseBytesSurviveTheTrip()
    {
        QFETCH(QByteArrayList, made);
        QFETCH(QString, typed);
        QFETCH(QByteArray, named);
        // A new folder for each data row, because the answer depends on which names already exist
        // beside the typed one.
        const QTemporaryDir names;
        const QByteArray text = levelFileText(walledRows());
        for (const QByteArray &name : made) {
            const QByteArray at = nativeName(names.path(), name);
            // A folder stands before the file inside it in the list, so it exists by the time the
            // file is written.
            if (name.endsWith('/'))
                QCOMPARE(::mkdir(at.constData(), 0700), 0);
            else
                QVERIFY(writeNativeFileBytes(at, text));
        }
        const QString path = names.path() + QLatin1Char('/') + typed;
        const auto native = nativePath(path);
        // nativePath gives either a Failure or a NativePath. An empty `named` in the data means
        // that a Failure is expected.
        if (named.isEmpty()) {
            const Failure *failure = std::get_if<Failure>(&native);
            QVERIFY2(failure, "a lossy decoding was taken for a name");
            QCOMPARE(failure->number, EILSEQ);
            LevelGrid grid;
            // value_or lets the number be read even if the call succeeded and there is no failure.
            // Loading and saving must both refuse the name, not just nativePath.
            QCOMPARE(ReadLevel(path, grid).value_or(Failure{}).number, EILSEQ);
            QCOMPARE(WriteLevelFile(path, text).value_or(Failure{}).number, EILSEQ);
        } else {
            const NativePath *taken = std::get_if<NativePath>(&native);
            QVERIFY2(taken, "a name that survives the trip was refused");
            QCOMPARE(taken->bytes, nativeName(names.path(), named));
            // Saved and loaded under exactly those bytes.
            const auto saved = WriteLevelFile(path, text);
            QVERIFY2(!saved, qPrintable(saved ? saved->text() : QString()));
            // Read back by the native bytes, not through the QString, to prove which file was
            // written.
            QCOMPARE(nativeFileBytes(taken->bytes), text);
            LevelGrid grid;
            const auto loaded = ReadLevel(path, grid);
            QVERIFY2(!loaded, qPrintable(loaded ? loaded->text() : QString()));
            QCOMPARE(LevelText(grid), text);
        }
        // Qt's own removal cannot name the files that are not UTF-8.
        for (auto name = made.crbegin(); name != made.crend(); ++name)
            QCOMPARE(::remove(nativeName(names.path(), *name).constData()), 0);
    }

    void failureText()
    {
        // The text is the errno number, a colon and the system's description.
        QCOMPARE(Failure::fromErrno(ENOENT).text(), QStringLiteral("2: No such file or directory"));
    }
};

QTEST_APPLESS_MAIN(LevelTextTest)
#include "tst_leveltext.moc"
