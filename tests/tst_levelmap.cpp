// vorrin-level export and import: levels to Tiled maps and back byte for byte, maps in every
// layer form Tiled writes, the maps that cannot become a level, and Tiled's own tools.

#include "filebytes.h"
#include "levelprogram.h"
#include "levelrows.h"
#include "model/nibart.h"
#include "model/nibtable.h"
#include "runprogram.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace vorrin;

namespace {

// Runs the vorrin-level program as a separate process and judges it by its exit status, its
// messages and the files it leaves. Levels built here or read from fixtures go out through
// exported and come back through imported, and the bytes must match; the other tests feed it
// altered maps, shell pipes and awkward files. Status 1 stands for input that is refused, 2 for
// trouble with files or wrong usage. Tests share one temporary folder, filled by initTestCase, and
// take unused names in it from fresh.
const QString maps = QStringLiteral(FIXTURES "/map/");

// Walks the nib table again and again across the rows. With 15 nibs and 20 columns, row 0 ends
// with the first five codes repeated and row 1 starts at nib 20 % 15 = 5, so the 300 cells hold
// each nib 20 times.
QByteArray everyCodeLevel()
{
    QList<QByteArray> rows;
    for (int r = 0; r < gridRows; ++r) {
        QByteArray row;
        for (int c = 0; c < gridColumns; ++c)
            row += nibTable[(r * gridColumns + c) % nibTable.size()].code;
        rows.append(row);
    }
    return levelFileText(rows);
}

// Codes outside the table, one in the wall border (it shows a wall) and the rest inside.
QByteArray outsideCodesLevel()
{
    QList<QByteArray> rows = walledRows();
    rows[0][3] = 'w';
    rows[5][5] = 'w';
    rows[6][6] = '7';
    rows[7][7] = '\t';
    rows[8][8] = char(0xE9);
    rows[9][9] = char(0x7F);
    return levelFileText(rows);
}

// A control character that only JSON can carry.
QByteArray controlCodeLevel()
{
    QList<QByteArray> rows = walledRows();
    // XML 1.0 cannot carry U+0001, not even as a character reference, while JSON can escape it.
    rows[3][3] = char(0x01);
    return levelFileText(rows);
}

// Rows shared by the round trip and the two tests that run Tiled's tools: four levels in both
// formats, and the control character in TMJ alone, nine rows in all. A level added here must be
// one that both formats can carry.
void addLevelRows()
{
    QTest::addColumn<QByteArray>("level");
    QTest::addColumn<QString>("format");
    const QList<std::pair<const char *, QByteArray>> levels{
        {"walled level", levelFileText(walledRows())},
        {"every code", everyCodeLevel()},
        {"codes outside the table", outsideCodesLevel()},
        {"the sample arena", fixtureBytes(QStringLiteral(FIXTURES "/../../examples/arena.txt"))},
    };
    for (const auto &[name, level] : levels) {
        QTest::addRow("%s, tmx", name) << level << QStringLiteral("tmx");
        QTest::addRow("%s, tmj", name) << level << QStringLiteral("tmj");
    }
    QTest::addRow("control character, tmj") << controlCodeLevel() << QStringLiteral("tmj");
}

} // namespace

class LevelMapTest : public QObject
{
    Q_OBJECT
private:
    // Removed with all it holds when the test object goes, so tests need not clean up after
    // themselves.
    QTemporaryDir folder;
    // Counts the names given out by fresh; it goes up with each call and is not reset between
    // tests, which keeps the names apart.
    int runs = 0;

    // A fresh name in the test folder.
    QString fresh(const QString &suffix)
    {
        return folder.filePath(QStringLiteral("f%1%2").arg(++runs).arg(suffix));
    }

    // Writes the level to a fresh file, exports it and gives the path of the map, or an empty
    // string if the level could not be written or the program failed. Callers check for the empty
    // string before they use the path; the program's message goes to the test log.
    QString exported(const QByteArray &level, const QString &format)
    {
        const QString levelPath = fresh(QStringLiteral(".txt"));
        // The suffix is what tells export which format to write, so the format needs no option.
        const QString map = fresh(QLatin1Char('.') + format);
        if (!writeFileBytes(levelPath, level))
            return QString();
        const LevelRun run
            = runLevelProgram({QStringLiteral("export"), levelPath, QStringLiteral("-o"), map});
        if (run.exitCode != 0)
            qWarning().noquote() << run.err;
        return run.exitCode == 0 ? map : QString();
    }

    // Imports the map into a fresh level file and gives the bytes found there. A failed run is
    // logged but not judged here; a caller that cares about the status or the messages passes
    // said.
    std::optional<QByteArray> imported(const QString &map, LevelRun *said = nullptr)
    {
        const QString level = fresh(QStringLiteral(".txt"));
        const LevelRun run
            = runLevelProgram({QStringLiteral("import"), map, QStringLiteral("-o"), level});
        if (said)
            *said = run;
        if (run.exitCode != 0)
            qWarning().noquote() << run.err;
        return fileBytes(level);
    }

    // Gives an empty string when the tool is not on the PATH, which the callers turn into a
    // skipped test.
    static QString tiledTool(const char *name)
    {
        return QStandardPaths::findExecutable(QLatin1String(name));
    }

private slots:
    // Qt Test runs this once before the other tests and their _data functions. A failure here
    // stops the whole run, so later tests can count on these files being there.
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        // Holds a map without the tileset it names, for the missing tileset row of
        // troubleAndUsage.
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("alone")));
        QVERIFY(QFile::copy(maps + QStringLiteral("external-tsx.tmx"),
                            folder.filePath(QStringLiteral("alone/external-tsx.tmx"))));
        // Holds the map with its tileset beside it. One row of troubleAndUsage names that tileset
        // as the output, so it works on a copy and not on the fixture.
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("own")));
        for (const char *name : {"external-tsx.tmx", "reordered.tsx"})
            QVERIFY(QFile::copy(maps + QLatin1String(name),
                                folder.filePath(QStringLiteral("own/") + QLatin1String(name))));
        // 2 to the 40th bytes in length, but resize writes no data, so the file takes next to no
        // room on a file system with sparse files. The cast comes before the shift because a plain
        // int cannot hold the result.
        QFile sparse(folder.filePath(QStringLiteral("terabyte.tmx")));
        QVERIFY(sparse.open(QIODevice::WriteOnly) && sparse.resize(qint64(1) << 40));
        // A FIFO without a writer: a plain open for reading would wait on it for good.
        QCOMPARE(::mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("fifo.tmx"))), 0600), 0);
    }

    void roundTripIsExact_data() { addLevelRows(); }
    void roundTripIsExact()
    {
        QFETCH(QByteArray, level);
        QFETCH(QString, format);
        // Checks the input itself first, so that a badly built level is not taken for a fault in
        // the round trip.
        QCOMPARE(level.size(), levelTextSize);
        const QString map = exported(level, format);
        QVERIFY(!map.isEmpty());
        QCOMPARE(imported(map), level);
    }

    void tilesetPictureHoldsWhatTheEditorShows()
    {
        const QString map = exported(outsideCodesLevel(), QStringLiteral("tmx"));
        QVERIFY(!map.isEmpty());
        // The picture stands beside the map under the map's name: "f2.tmx" loses its last four
        // characters and becomes "f2-nibs.png". QImage compares unequal across formats, so both
        // sides of the later comparisons are brought to RGB32.
        const QImage tileset = QImage(map.chopped(4) + QStringLiteral("-nibs.png"))
                                   .convertToFormat(QImage::Format_RGB32);
        // The 15 nibs, then "w" on a wall and "w", "7", tab, e-acute, DEL on a blank.
        QCOMPARE(tileset.size(), QSize(21 * 32, 32));
        // Tiles lie in one row, so tile i starts at pixel i * 32.
        const auto tile = [&](int i) { return tileset.copy(i * 32, 0, 32, 32); };
        for (int nib = 0; nib < int(nibTable.size()); ++nib) {
            const QImage picture = nibPicture(nib).convertToFormat(QImage::Format_RGB32);
            // Compares just the area the nib's picture covers, because a picture may be smaller
            // than its 32 by 32 tile.
            QCOMPARE(tile(nib).copy(picture.rect()), picture);
        }
        // The switching wall is a pixel short: the editor's black backdrop shows below it.
        QImage black(32, 1, QImage::Format_RGB32);
        black.fill(Qt::black);
        // Row 31 is the last of the 32 pixel rows in the tile.
        QCOMPARE(tile(nibIndex(switchingWallCode)).copy(0, 31, 32, 1), black);
        QCOMPARE(tile(15), tile(nibIndex(wallCode)));
        // Five tiles look the same yet stay separate, since each one carries a different code to
        // restore on import.
        for (int extra = 16; extra < 21; ++extra)
            QCOMPARE(tile(extra), tile(blankNib));
        const std::optional<QByteArray> text = fileBytes(map);
        QVERIFY(text);
        QVERIFY(text->contains("<tile id=\"2\" type=\"Wall\">"));
        // The tab has to be written as a character reference: an XML reader turns a raw tab inside
        // an attribute into a space, and the code would come back changed.
        QVERIFY(text->contains("<property name=\"code\" value=\"&#9;\"/>"));
    }

    void importsEveryLayerForm_data()
    {
        QTest::addColumn<QString>("map");
        for (const char *name :
             {"csv.tmx", "tiles.tmx", "base64.tmx", "base64-zlib.tmx", "base64-gzip.tmx",
              "base64-zstd.tmx", "array.tmj", "base64.tmj", "base64-zlib.tmj", "base64-gzip.tmj",
              "base64-zstd.tmj", "external-tsx.tmx", "external-tsj.tmj", "flipped-no-codes.tmx"})
            QTest::newRow(name) << maps + QLatin1String(name);
    }
    // The fixtures hold the same level in different forms, so one expected file serves them all.
    void importsEveryLayerForm()
    {
        QFETCH(QString, map);
        LevelRun run;
        QCOMPARE(imported(map, &run), fixtureBytes(maps + QStringLiteral("expected.txt")));
        QCOMPARE(run.exitCode, 0);
        // Only the flipped map has something to say.
        QCOMPARE(run.err.contains(QStringLiteral("43 cells were flipped or rotated")),
                 map.endsWith(QStringLiteral("flipped-no-codes.tmx")));
    }

    void refusesWhatCannotBeALevel_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("map");
        QTest::addColumn<QString>("reason");
        const QByteArray tmx = fixtureBytes(maps + QStringLiteral("csv.tmx"));
        const QByteArray tmj = fixtureBytes(maps + QStringLiteral("array.tmj"));
        const QByteArray zlib = fixtureBytes(maps + QStringLiteral("base64-zlib.tmx"));
        // Gives a copy of the fixture with each match of from replaced. It stops the run when
        // there is no match, since an unchanged map would import well and the row would then test
        // nothing.
        const auto changed = [](QByteArray text, const char *from, const char *to) {
            if (!text.contains(from))
                qFatal("the fixture has no \"%s\" to change", from);
            return text.replace(from, to);
        };
        // A second layer of 300 empty cells, 299 times "0," and a last "0". It ends with its own
        // </map> because it is put in place of the map's closing tag.
        const QByteArray notes = " <layer id=\"2\" name=\"notes\" width=\"20\" height=\"15\">"
                                 "<data encoding=\"csv\">"
            + QByteArray("0,").repeated(299) + "0</data></layer>\n</map>";
        // The trailing "tilewidth" ties the match to the map element, so the layer keeps its own
        // size of 20 by 15.
        QTest::newRow("21 columns") << "map.tmx"
                                    << changed(tmx, "width=\"20\" height=\"15\" tilewidth",
                                               "width=\"21\" height=\"15\" tilewidth")
                                    << "the map is 21 by 15 tiles; a level is 20 by 15";
        QTest::newRow("14 rows, tmj") << "map.tmj" << changed(tmj, "\"height\":15", "\"height\":14")
                                      << "the map is 20 by 14 tiles";
        // The trailing "infinite" ties the match to the map element and leaves the tile size of
        // any tileset alone.
        QTest::newRow("16-pixel tiles")
            << "map.tmx"
            << changed(tmx, "tilewidth=\"32\" tileheight=\"32\" infinite",
                       "tilewidth=\"16\" tileheight=\"16\" infinite")
            << "the map's tiles are 16 by 16 pixels; a level's are 32 by 32";
        QTest::newRow("infinite") << "map.tmx" << changed(tmx, "infinite=\"0\"", "infinite=\"1\"")
                                  << "an infinite map";
        QTest::newRow("infinite, tmj")
            << "map.tmj" << changed(tmj, "\"infinite\":false", "\"infinite\":true")
            << "an infinite map";
        // Takes two changes: the layer called level is renamed and the notes layer added. With a
        // single layer left there would be no choice to make.
        QTest::newRow("two layers, none named level")
            << "map.tmx"
            << changed(changed(tmx, "name=\"level\"", "name=\"ground\""), "</map>",
                       notes.constData())
            << "the map has 2 tile layers and none is named \"level\"";
        // The added layer takes the name level as well, so the name no longer picks one of them.
        QTest::newRow("two layers named level")
            << "map.tmx"
            << changed(tmx, "</map>", QByteArray(notes).replace("notes", "level").constData())
            << "2 tile layers are named \"level\"";
        QTest::newRow("no tile layer, tmj")
            << "map.tmj" << changed(tmj, "\"tilelayer\"", "\"objectgroup\"")
            << "the map has no tile layer";
        QTest::newRow("code of two characters")
            << "map.tmx" << changed(tmx, "value=\"w\"", "value=\"ww\"")
            << "tile 15: its code \"ww\" is 2 characters long";
        QTest::newRow("empty code, tmj")
            << "map.tmj" << changed(tmj, "\"value\":\"w\"", "\"value\":\"\"")
            << "tile 15: its code \"\" is 0 characters long";
        // The three bytes are the UTF-8 form of one character, U+20AC. It passes the length check
        // but lies above 255, too high for the single byte of a cell.
        QTest::newRow("code past a byte")
            << "map.tmx" << changed(tmx, "value=\"w\"", "value=\"\xE2\x82\xAC\"")
            << "tile 15: its code \"\u20AC\" is not a character a level file holds";
        // Written as a reference because an XML reader changes a raw carriage return before the
        // program could see it.
        QTest::newRow("code a line end")
            << "map.tmx" << changed(tmx, "value=\"w\"", "value=\"&#13;\"")
            << "tile 15: its code U+000D is a line end, which cannot stand in a row";
        QTest::newRow("code a number")
            << "map.tmx"
            << changed(tmx, "name=\"code\" value=\"w\"", "name=\"code\" type=\"int\" value=\"7\"")
            << "tile 15: its code property is not a string";
        QTest::newRow("code a number, tmj")
            << "map.tmj" << changed(tmj, "\"value\":\"w\"", "\"value\":7")
            << "tile 15: its code property is not a string";
        // The text matches at the start of two rows, so two cells get number 99. With the tileset
        // starting at 1, that is tile 99 - 1 = 98. Rows and columns in the message count from 1.
        QTest::newRow("tile without a code")
            << "map.tmx" << changed(tmx, "\n13,13,13,", "\n99,13,13,")
            << "2 cells map to no nib; the first: row 1, column 1: tile 98 of tileset "
               "\"reordered\" has no code property";
        // Numbers below firstgid belong to no tileset, so once the tileset starts at 14 tile 13 is
        // left without one.
        QTest::newRow("tiles in no tileset")
            << "map.tmx" << changed(tmx, "firstgid=\"1\"", "firstgid=\"14\"")
            << "cells map to no nib; the first: row 1, column 1: tile number 13 is in no tileset";
        // Drops the last number and its comma: 300 - 1 = 299, while the layer still claims 20 by
        // 15.
        QTest::newRow("299 cells") << "map.tmx" << changed(tmx, ",13\n</data>", "\n</data>")
                                   << "layer \"level\" is 20 by 15 tiles with 299 cells";
        QTest::newRow("not a tile number") << "map.tmx" << changed(tmx, "\n13,13,13,", "\n13,x,13,")
                                           << "the layer's CSV holds \"x\", not a tile number";
        // Changes the label alone; the data stays a zlib stream, which lacks the header that gzip
        // requires.
        QTest::newRow("gzip read as zlib")
            << "map.tmx" << changed(zlib, "compression=\"zlib\"", "compression=\"gzip\"")
            << "the layer's gzip data is damaged or cut short";
        QTest::newRow("unknown compression")
            << "map.tmx" << changed(zlib, "compression=\"zlib\"", "compression=\"lzma\"")
            << "compression \"lzma\" is none that Tiled writes";
        // The exclamation mark is outside the base64 alphabet, so the text fails before anything
        // is unpacked.
        QTest::newRow("damaged base64") << "map.tmx" << changed(zlib, "   eJ", "   e!J")
                                        << "the layer's base64 data is damaged";
        QTest::newRow("not a map") << "map.tmx" << QByteArray("<html><body/></html>")
                                   << "not a TMX map: it does not start with a <map> element";
        QTest::newRow("broken XML") << "map.tmx" << QByteArray("<map width=\"20\">")
                                    << "not a TMX map: line 1: Premature end of document.";
        // The text is 13 bytes long and stops after the comma, so the error sits at its very end.
        QTest::newRow("broken JSON")
            << "map.tmj" << QByteArray("{\"width\": 20,") << "not a TMJ map: at byte 13";
    }
    void refusesWhatCannotBeALevel()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, map);
        QFETCH(QString, reason);
        // The name from the row becomes the end of the file name, as in "f9map.tmj", so the suffix
        // still tells the format.
        const QString path = fresh(name);
        QVERIFY(writeFileBytes(path, map));
        const QString level = fresh(QStringLiteral(".txt"));
        LevelRun run
            = runLevelProgram({QStringLiteral("import"), path, QStringLiteral("-o"), level});
        QCOMPARE(run.exitCode, 1);
        // Looks for the reason as part of the message, so a row may leave out the path and any
        // words around it.
        QVERIFY2(run.err.contains(QStringLiteral(": refused: ")) && run.err.contains(reason),
                 qPrintable(run.err));
        // A refusal must come before the output is created; an empty or partial level would fail
        // here.
        QVERIFY(!QFile::exists(level));
        // An existing level is left as it was.
        QVERIFY(writeFileBytes(level, "castle"));
        // The same import over an existing file: opening the output for writing too early would
        // cut "castle" short.
        run = runLevelProgram({QStringLiteral("import"), path, QStringLiteral("-o"), level});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(fileBytes(level), QByteArray("castle"));
    }

    // The refusal has to come before either output is written, so both the map and its picture are
    // looked for afterwards.
    void exportRefusesWhatCannotComeBack()
    {
        const QString level = fresh(QStringLiteral(".txt"));
        QVERIFY(writeFileBytes(level, controlCodeLevel()));
        const QString map = fresh(QStringLiteral(".tmx"));
        const LevelRun run
            = runLevelProgram({QStringLiteral("export"), level, QStringLiteral("-o"), map});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("refused: a cell holds the code U+0001, a control "
                                                 "character that a TMX map cannot hold")),
                 qPrintable(run.err));
        QVERIFY(!QFile::exists(map));
        QVERIFY(!QFile::exists(map.chopped(4) + QStringLiteral("-nibs.png")));
    }

    // Export writes the picture beside the map only where nothing else stands, and nothing at
    // all when the map cannot be written.
    void exportLeavesOtherFilesAlone()
    {
        const QString level = fresh(QStringLiteral(".txt"));
        QVERIFY(writeFileBytes(level, levelFileText(walledRows())));
        const QString map = fresh(QStringLiteral(".tmx"));
        const QString picture = map.chopped(4) + QStringLiteral("-nibs.png");
        // A file that is plainly not a tileset picture, standing under the very name the export
        // needs.
        QVERIFY(writeFileBytes(picture, "holiday photo"));
        const QStringList command{QStringLiteral("export"), level, QStringLiteral("-o"), map};
        LevelRun run = runLevelProgram(command);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(picture
                                  + QStringLiteral(": refused: the file exists and is not "
                                                   "the tileset picture this map needs")),
                 qPrintable(run.err));
        QCOMPARE(fileBytes(picture), QByteArray("holiday photo"));
        // The picture was the obstacle, yet the map is held back too, as it would point to the
        // wrong picture.
        QVERIFY(!QFile::exists(map));

        // With --force the foreign file is replaced and the map written.
        run = runLevelProgram(command + QStringList{QStringLiteral("--force")});
        QCOMPARE(run.exitCode, 0);
        const std::optional<QByteArray> written = fileBytes(picture);
        // The start of the PNG signature. The hex escape ends at P, which is not a hex digit.
        QVERIFY(written && written->startsWith("\x89PNG"));
        QVERIFY(QFile::exists(map));
        // Exported again without --force: the same picture, left as it is.
        QVERIFY(QFile::remove(map));
        // The map is gone but the picture from the last run still stands, so success shows that a
        // picture with the right content is accepted without --force.
        run = runLevelProgram(command);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(fileBytes(picture), written);

        // A map that cannot be written: no picture either.
        const QString folderMap = fresh(QStringLiteral(".tmx"));
        // A folder under the map's name makes writing the map fail even for root, whom file
        // permissions would not stop.
        QVERIFY(QDir().mkdir(folderMap));
        run = runLevelProgram({QStringLiteral("export"), level, QStringLiteral("-o"), folderMap});
        // Status 2, not 1: the level is good and the file system is what fails.
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(folderMap + QStringLiteral(": 21: Is a directory")),
                 qPrintable(run.err));
        QVERIFY(!QFile::exists(folderMap.chopped(4) + QStringLiteral("-nibs.png")));
    }

    // The arena's picture (5 KiB) fits under `ulimit -f 16` (8 KiB), its TMJ map (12 KiB) does
    // not: export writes neither, leaves the old picture and map of a --force as they were, and
    // leaves nothing beside them.
    void exportWritesBothOrNeither_data()
    {
        QTest::addColumn<QString>("before"); // what the script puts there first
        QTest::addColumn<QString>("force");
        QTest::addColumn<QByteArray>("after"); // every file there afterwards: "name: bytes"
        QTest::newRow("new files") << QString() << QString() << QByteArray();
        // The listing gives each file as "name: bytes", in the order ls prints them.
        QTest::newRow("old files, --force")
            << "printf 'an old picture' > m-nibs.png; printf 'an old map' > m.tmj"
            << "--force" << QByteArray("m-nibs.png: an old picture\nm.tmj: an old map\n");
    }
    void exportWritesBothOrNeither()
    {
        QFETCH(QString, before);
        QFETCH(QString, force);
        QFETCH(QByteArray, after);
        // The parentheses start a subshell, so the size limit binds the export and not the
        // commands after it. The export's status is saved in s because the loop would overwrite
        // it, and becomes the status of the script. ls -A lists dot files too, so a temporary file
        // left behind would show up in the output. Here $1 is the examples folder, and arg fills
        // in --force or nothing.
        const ShellRun run = runInShell(
            before
                + QStringLiteral(
                      "\n(ulimit -f 16; exec \"$0\" export \"$1/arena.txt\" -o m.tmj %1); "
                      "s=$?; for f in $(ls -A); do echo \"$f: $(cat \"$f\")\"; done; "
                      "exit $s")
                      .arg(force),
            QStringLiteral(FIXTURES "/../../examples"));
        // Going past the limit raises SIGXFSZ, which by default ends a process. Status 2 with a
        // message shows that the failed write came back to the program as an error instead.
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(QStringLiteral("m.tmj: 27: File too large")),
                 qPrintable(run.err));
        // An exact match, so one extra file in the folder is enough to fail.
        QCOMPARE(run.out, after);
    }

    // "-" as a shell user gives it: $0 is vorrin-level, $1 the map fixtures, and the test's
    // own folder is the current one unless the script moves.
    void importsThroughPipes_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said"); // on stderr; stdout holds the level for status 0
        // cat runs only if the import succeeded, so the level reaches standard output and is
        // checked like in the other rows.
        QTest::newRow("a map on standard input, the level to a file")
            << "\"$0\" import - -o level.txt < \"$1/csv.tmx\" && cat level.txt" << 0 << QString();
        // Standard input has no name and so no suffix, and --format says what the map is.
        QTest::newRow("a TMJ map through a pipe to standard output")
            << "cat \"$1/array.tmj\" | \"$0\" import - --format tmj -o -" << 0 << QString();
        // A map from standard input has no folder of its own, so its relative tileset name is
        // looked up in the current folder. The script moves to the fixtures for that reason.
        QTest::newRow("tilesets named from the current folder")
            << "cd \"$1\" && \"$0\" import - -o - < external-tsx.tmx" << 0 << QString();
        // Goes by name but leads to a pipe, so the rule that turns away a named FIFO must not
        // catch it.
        QTest::newRow("/dev/stdin of a pipe")
            << "cat \"$1/base64-zlib.tmx\" | \"$0\" import /dev/stdin -o -" << 0 << QString();
        // The status is saved before test runs and given back at the end. If a level had been
        // written, the word "written" would land on standard output, which has to stay empty for a
        // failed import.
        QTest::newRow("--format tmx refuses a TMJ map, writing nothing")
            << "\"$0\" import - --format tmx -o level.txt < \"$1/array.tmj\"; s=$?; "
               "test -e level.txt && echo written; exit $s"
            << 1 << "standard input: refused: not a TMX map (--format tmx): it is not XML";
        QTest::newRow("--format tmj refuses a named TMX map")
            << "\"$0\" import \"$1/csv.tmx\" --format tmj -o -" << 1
            << "csv.tmx: refused: not a TMJ map (--format tmj): it is XML";
        // A pipe is accepted on standard input, a character device such as /dev/null is not.
        QTest::newRow("a device on standard input")
            << "\"$0\" import - -o - < /dev/null" << 2 << "standard input: 22: Invalid argument";
    }
    void importsThroughPipes()
    {
        QFETCH(QString, script);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        const ShellRun run = runInShell(script, maps);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(said), qPrintable(run.err));
        // Any text contains the empty string, so the check above says nothing for these rows; a
        // successful import must print no message at all.
        if (said.isEmpty())
            QCOMPARE(run.err, QString());
        // For a failed run standard output must be empty, so that a program further down a pipe
        // gets no partial level.
        QCOMPARE(run.out,
                 exitCode == 0 ? fixtureBytes(maps + QStringLiteral("expected.txt"))
                               : QByteArray());
    }

    void troubleAndUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("said");
        // The message names the tileset, not the map, and looks for it beside the map.
        QTest::newRow("missing external tileset")
            << QStringList{QStringLiteral("import"),
                           folder.filePath(QStringLiteral("alone/external-tsx.tmx")),
                           QStringLiteral("-o"), folder.filePath(QStringLiteral("alone/level.txt"))}
            << QStringLiteral("alone/reordered.tsx: 2: No such file or directory");
        // Reading it whole would exhaust memory, so the size has to be refused.
        QTest::newRow("a sparse terabyte")
            << QStringList{QStringLiteral("import"),
                           folder.filePath(QStringLiteral("terabyte.tmx")), QStringLiteral("-o"),
                           folder.filePath(QStringLiteral("terabyte.txt"))}
            << QStringLiteral("terabyte.tmx: 27: File too large");
        // Should the program open the FIFO in the ordinary way, the run would hang instead of
        // failing.
        QTest::newRow("a FIFO, never opened for reading")
            << QStringList{QStringLiteral("import"), folder.filePath(QStringLiteral("fifo.tmx")),
                           QStringLiteral("-o"), folder.filePath(QStringLiteral("fifo.txt"))}
            << QStringLiteral("fifo.tmx: 22: Invalid argument");
        QTest::newRow("export to another format")
            << QStringList{QStringLiteral("export"), maps + QStringLiteral("expected.txt"),
                           QStringLiteral("-o"), QStringLiteral("map.txt")}
            << QStringLiteral("-o 'map.txt': a map's name ends in .tmx (XML) or .tmj (JSON)");
        QTest::newRow("import without -o")
            << QStringList{QStringLiteral("import"), maps + QStringLiteral("csv.tmx")}
            << QStringLiteral("import needs -o LEVEL");
        QTest::newRow("two maps") << QStringList{QStringLiteral("import"),
                                                 maps + QStringLiteral("csv.tmx"),
                                                 maps + QStringLiteral("array.tmj"),
                                                 QStringLiteral("-o"), QStringLiteral("x.txt")}
                                  << QStringLiteral("import takes one file");
        // Both paths are the same fixture, so a missing check would overwrite it. The refusal must
        // come before the output is opened.
        QTest::newRow("the map as its own level")
            << QStringList{QStringLiteral("import"), maps + QStringLiteral("csv.tmx"),
                           QStringLiteral("-o"), maps + QStringLiteral("csv.tmx")}
            << QStringLiteral("is the map itself");
        // The tileset is named inside the map and not on the command line, so the program has to
        // read the map before it can tell that the output would overwrite it.
        QTest::newRow("the map's tileset as the level")
            << QStringList{QStringLiteral("import"),
                           folder.filePath(QStringLiteral("own/external-tsx.tmx")),
                           QStringLiteral("-o"),
                           folder.filePath(QStringLiteral("own/reordered.tsx"))}
            << QStringLiteral("is the map's tileset");
        // The two spellings, "--format tmx" and "--format=tmj", count as the same option.
        QTest::newRow("--format given twice")
            << QStringList{QStringLiteral("import"),
                           QStringLiteral("-"),
                           QStringLiteral("--format"),
                           QStringLiteral("tmx"),
                           QStringLiteral("--format=tmj"),
                           QStringLiteral("-o"),
                           QStringLiteral("-")}
            << QStringLiteral("--format 'tmj': the format is given twice");
        QTest::newRow("--format of another kind")
            << QStringList{QStringLiteral("import"),   QStringLiteral("-"),
                           QStringLiteral("--format"), QStringLiteral("json"),
                           QStringLiteral("-o"),       QStringLiteral("-")}
            << QStringLiteral("--format 'json': give tmx or tmj");
        // Export takes the format from the map's suffix, so the option is refused even though it
        // agrees with "x.tmx".
        QTest::newRow("--format for export")
            << QStringList{QStringLiteral("export"),   maps + QStringLiteral("expected.txt"),
                           QStringLiteral("--format"), QStringLiteral("tmx"),
                           QStringLiteral("-o"),       QStringLiteral("x.tmx")}
            << QStringLiteral("unknown option '--format' for export");
        // The reverse case: --force belongs to export.
        QTest::newRow("--force for import")
            << QStringList{QStringLiteral("import"), maps + QStringLiteral("csv.tmx"),
                           QStringLiteral("-o"), QStringLiteral("x.txt"), QStringLiteral("--force")}
            << QStringLiteral("unknown option '--force' for import");
    }
    // One status covers bad arguments and unreadable files; the text in said tells them apart.
    void troubleAndUsage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, said);
        const LevelRun run = runLevelProgram(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(said), qPrintable(run.err));
    }

    // A kernel file that calls itself a plain file and answers "try again" until the kernel
    // has something to say: refused as a device is, not waited on.
    void aTilesetThatNeverEndsIsRefused()
    {
        const QString kmsg = QStringLiteral("/proc/kmsg");
        // Tried here first because opening the file takes privileges; without them the import
        // would fail for another reason and prove nothing.
        if (!QFile(kmsg).open(QIODevice::ReadOnly))
            QSKIP("/proc/kmsg cannot be opened here (it needs root)");
        const QString map = fresh(QStringLiteral(".tmx"));
        // 300 cells of tile 1 joined by commas, with no comma before the first. The layer is
        // whole, so the tileset is the one thing left to object to.
        QByteArray csv;
        for (int i = 0; i < cellCount; ++i)
            csv += i == 0 ? "1" : ",1";
        QVERIFY(writeFileBytes(map,
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" "
                               "width=\"20\" height=\"15\" tilewidth=\"32\" tileheight=\"32\">\n"
                               "<tileset firstgid=\"1\" source=\""
                                   + QFile::encodeName(kmsg)
                                   + "\"/>\n<layer name=\"level\" width=\"20\" height=\"15\">"
                                     "<data encoding=\"csv\">"
                                   + csv + "</data></layer>\n</map>\n"));
        // The run must end by itself: a program that kept trying again would hang here.
        const LevelRun run = runLevelProgram(
            {QStringLiteral("import"), map, QStringLiteral("-o"), fresh(QStringLiteral(".txt"))});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(kmsg
                                  + QStringLiteral(": 22: Invalid argument (maps and tilesets "
                                                   "are read from plain files, not devices "
                                                   "or FIFOs)")),
                 qPrintable(run.err));
    }

    void tiledDrawsTheEditorsPixels_data() { addLevelRows(); }
    // Compares two independent drawings of one level: Tiled's from the exported map, and the one
    // the render command makes straight from the level file. The level is written a second time
    // because exported does not tell where it put its own copy.
    void tiledDrawsTheEditorsPixels()
    {
        QFETCH(QByteArray, level);
        QFETCH(QString, format);
        // An outside program, so its absence skips the test instead of failing it.
        const QString rasterizer = tiledTool("tmxrasterizer");
        if (rasterizer.isEmpty())
            QSKIP("Tiled's tmxrasterizer is not installed (Debian package tiled)");
        const QString map = exported(level, format);
        QVERIFY(!map.isEmpty());
        const QString levelPath = fresh(QStringLiteral(".txt"));
        QVERIFY(writeFileBytes(levelPath, level));
        const QString tiled = fresh(QStringLiteral(".png"));
        const QString ours = fresh(QStringLiteral(".png"));
        QVERIFY(runProgram(rasterizer, {map, tiled}));
        QCOMPARE(runLevelProgram({QStringLiteral("render"), levelPath, QStringLiteral("-o"), ours})
                     .exitCode,
                 0);
        // Opaque everywhere, so that the comparison in RGB hides nothing.
        const QImage withAlpha = QImage(tiled).convertToFormat(QImage::Format_ARGB32);
        // RGB32 ignores alpha, so a transparent pixel would otherwise pass as the colour stored
        // beneath it.
        for (int y = 0; y < withAlpha.height(); ++y) {
            for (int x = 0; x < withAlpha.width(); ++x)
                QCOMPARE(qAlpha(withAlpha.pixel(x, y)), 255);
        }
        const QImage drawn = withAlpha.convertToFormat(QImage::Format_RGB32);
        // 20 columns and 15 rows of 32 pixels: 640 by 480.
        QCOMPARE(drawn.size(), QSize(640, 480));
        QCOMPARE(drawn, QImage(ours).convertToFormat(QImage::Format_RGB32));
    }

    void tiledRewritesToTheSameLevel_data() { addLevelRows(); }
    // Has Tiled load the exported map and save it again in its own way, then imports the result.
    // It shows that the codes outlast Tiled's rewriting and not just our own writer and reader.
    void tiledRewritesToTheSameLevel()
    {
        QFETCH(QByteArray, level);
        QFETCH(QString, format);
        const QString tiled = tiledTool("tiled");
        if (tiled.isEmpty())
            QSKIP("Tiled is not installed (Debian package tiled)");
        const QString map = exported(level, format);
        QVERIFY(!map.isEmpty());
        // These are Tiled's names for its formats and also serve as file suffixes, so one of the
        // imports reads a map that ends in .json.
        for (const char *written : {"json", "tmx"}) {
            // The row with the control character is known by its bytes, since the format column
            // says tmj for other levels too. It still runs through the JSON half.
            if (level == controlCodeLevel() && qstrcmp(written, "tmx") == 0)
                continue; // XML cannot carry it
            const QString rewritten = fresh(QStringLiteral(".%1").arg(QLatin1String(written)));
            QVERIFY(runProgram(tiled,
                               {QStringLiteral("--export-map"), QLatin1String(written), map,
                                rewritten}));
            // Compared with the level the row began with, so a change made by the export, by Tiled
            // or by the import would show.
            QCOMPARE(imported(rewritten), level);
        }
    }
};

// Gives a QCoreApplication and no GUI. QImage works without one, so the picture tests need no
// display.
QTEST_GUILESS_MAIN(LevelMapTest)
#include "tst_levelmap.moc"
