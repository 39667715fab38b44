// vorrin-level render: the picture is the editor's own grid, enlarged by whole pixels.

#include "editorfixture.h"
#include "levelprogram.h"
#include "model/nibart.h"
#include "model/nibtable.h"
#include "scripteddesktop.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

using namespace vorrin;

namespace {

const QString levels = QStringLiteral(FIXTURES "/level/");

} // namespace

// Runs the level program's render command and compares the PNG it writes with a picture made
// another way: the editor window's own grab, the stored nib picture, or a second render. Scale 1
// is checked against the editor, and larger scales are then checked against scale 1, so together
// they tie an enlarged picture back to the editor's grid.
class LevelRenderTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir folder;

    // The file name depends on the scale alone, so a second call at the same scale replaces the
    // first file. Results taken earlier stay valid because the returned image is already in
    // memory.
    QImage render(const QString &level, int scale)
    {
        const QString out = folder.filePath(QStringLiteral("render-%1.png").arg(scale));
        // Without this, a run that fails could be hidden by the picture an earlier call left at
        // the same path.
        QFile::remove(out);
        const LevelRun run
            = runLevelProgram({QStringLiteral("render"), level, QStringLiteral("-o"), out,
                               QStringLiteral("--scale"), QString::number(scale)});
        // A failed run is only reported here. The caller then gets a null image of size 0 x 0, and
        // its comparison fails.
        if (run.exitCode != 0)
            qWarning().noquote() << run.err;
        // QImage equality also compares the pixel format, so both sides of a comparison are
        // brought to RGB32.
        return QImage(out).convertToFormat(QImage::Format_RGB32);
    }

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the test functions, which need the folder for their
        // pictures.
        QVERIFY(folder.isValid());
        useTemporarySettings(folder);
    }

    void matchesTheEditorsGrid_data()
    {
        QTest::addColumn<QString>("level");
        QTest::newRow("complete level, switching walls") << levels + QStringLiteral("complete.txt");
        QTest::newRow("10 rows over the walled level") << levels + QStringLiteral("ten-rows.txt");
        QTest::newRow("codes outside the table keep the old picture")
            << levels + QStringLiteral("unknown-codes.txt");
        QTest::newRow("empty file: the walled level") << levels + QStringLiteral("empty.txt");
    }

    void matchesTheEditorsGrid()
    {
        QFETCH(QString, level);
        ScriptedDesktop desktop;
        Form1 form(desktop, QString());
        // ReadLevel returns a failure or nothing, so no value means the level is now in the form's
        // grid.
        QVERIFY(!ReadLevel(level, form.level()).has_value());
        // The window is grabbed without being shown. The cut is 640 x 480: 20 columns by 15 rows
        // of 32-pixel cells.
        const QImage editor = form.grab()
                                  .toImage()
                                  .copy(QRect(gridOrigin, QSize(640, 480)))
                                  .convertToFormat(QImage::Format_RGB32);

        const QImage rendered = render(level, 1);
        QCOMPARE(rendered.size(), QSize(640, 480));
        QCOMPARE(rendered, editor);
    }

    void switchingWallLeavesItsBlackLine()
    {
        // Row 3 of the complete level holds switching walls in columns 7 to 10.
        const QImage rendered = render(levels + QStringLiteral("complete.txt"), 1);
        // The picture is 31 pixels high in a cell of 32, which leaves the cell's bottom pixel row
        // to be checked separately.
        const QImage picture = nibPicture(nibIndex('M')).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(picture.size(), QSize(32, 31));
        QImage black(32, 1, QImage::Format_RGB32);
        black.fill(Qt::black);
        // Columns 7 to 10 are indexes 6 to 9, so the cells start at x = 192, 224, 256 and 288. Row
        // 3 is index 2, at y = 64.
        for (int column = 6; column < 10; ++column) {
            const QImage cell = rendered.copy(column * 32, 2 * 32, 32, 32);
            QCOMPARE(cell.copy(0, 0, 32, 31), picture);
            QCOMPARE(cell.copy(0, 31, 32, 1), black);
        }
    }

    void scaleEnlargesEveryPixel_data()
    {
        QTest::addColumn<int>("scale");
        QTest::newRow("2") << 2;
        QTest::newRow("3") << 3;
    }

    void scaleEnlargesEveryPixel()
    {
        QFETCH(int, scale);
        const QString level = levels + QStringLiteral("complete.txt");
        const QImage small = render(level, 1);
        const QImage large = render(level, scale);
        // Checked before the loop so that x / scale and y / scale stay inside the small picture.
        QCOMPARE(large.size(), small.size() * scale);
        for (int y = 0; y < large.height(); ++y) {
            for (int x = 0; x < large.width(); ++x) {
                // Whole-number division maps a block of pixels to one source pixel: at scale 3, x
                // = 6, 7 and 8 all read small x = 2.
                if (large.pixel(x, y) != small.pixel(x / scale, y / scale))
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 differs").arg(x).arg(y)));
            }
        }
    }

    void severalLevelsGoIntoAFolder()
    {
        QTemporaryDir out;
        const QStringList names = {QStringLiteral("complete"), QStringLiteral("ten-rows")};
        QStringList arguments = {QStringLiteral("render")};
        for (const QString &name : names)
            arguments << levels + name + QStringLiteral(".txt");
        // With several levels, -o names a folder, and the pictures take the level names with .png
        // in place of .txt.
        arguments << QStringLiteral("-o") << out.path();
        const LevelRun run = runLevelProgram(arguments);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QString());
        // The listing is sorted by name, and comparing it whole also proves that no other file was
        // written.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files, QDir::Name),
                 QStringList({QStringLiteral("complete.png"), QStringLiteral("ten-rows.png")}));
        // render() writes into the class's own folder, so these comparison pictures do not touch
        // the output being checked.
        for (const QString &name : names)
            QCOMPARE(QImage(out.filePath(name + QStringLiteral(".png")))
                         .convertToFormat(QImage::Format_RGB32),
                     render(levels + name + QStringLiteral(".txt"), 1));
    }

    void unreadableLevelWritesNoPicture()
    {
        const QString out = folder.filePath(QStringLiteral("missing.png"));
        const LevelRun run
            = runLevelProgram({QStringLiteral("render"), levels + QStringLiteral("missing.txt"),
                               QStringLiteral("-o"), out});
        // The exit code and the 2 inside the message are checked separately; the one in the
        // message is the errno value of ENOENT.
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(QStringLiteral("missing.txt: 2: No such file or directory")),
                 qPrintable(run.err));
        QCOMPARE(run.out, QString());
        QVERIFY(!QFile::exists(out));
    }
};

QTEST_MAIN(LevelRenderTest)
#include "tst_levelrender.moc"
