// vorrin-level on Windows, run as a user would: a level checked and rendered from a file and
// through "-", a picture on standard output byte for byte, the round trip through a map, and
// export refused where the level file's writer would fail.

#include "windowstest.h"

#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

struct Run {
    int exitCode = -1;
    QByteArray out;
    QString text; // out as text
    QString err;
};

class WindowsLevel : public QObject
{
    Q_OBJECT

    // The build's names, made full while the current folder is still the build's.
    QString program = QFileInfo(QStringLiteral(VORRIN_LEVEL)).absoluteFilePath();
    QString arena = nativeName(QFileInfo(QStringLiteral(ARENA)).absoluteFilePath());
    QString maps = QFileInfo(QStringLiteral(FIXTURES "/map")).absoluteFilePath();
    std::unique_ptr<QTemporaryDir> scratch;

    QString file(const QString &name) const { return nativeName(scratch->filePath(name)); }

    Run run(const QStringList &arguments, const QByteArray &input = {})
    {
        QProcess process;
        process.start(program, arguments);
        process.write(input);
        process.closeWriteChannel();
        Run result;
        // A safety net only: it answers in well under a second.
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
            process.kill();
            process.waitForFinished();
            return result;
        }
        result.exitCode = process.exitCode();
        result.out = process.readAllStandardOutput();
        // Text goes out in text mode, its lines ended by CR LF; a file's bytes as they are.
        result.text = QString::fromLocal8Bit(result.out)
                          .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        result.err = QString::fromLocal8Bit(process.readAllStandardError())
                         .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return result;
    }

private slots:
    void init()
    {
        scratch = std::make_unique<QTemporaryDir>();
        QVERIFY2(scratch->isValid(), qPrintable(scratch->errorString()));
    }

    void cleanup()
    {
        // Read-only files left by a case would keep the folder from going.
        for (const QString &name : QDir(scratch->path()).entryList(QDir::Files))
            setAttributes(scratch->filePath(name), FILE_ATTRIBUTE_NORMAL);
        scratch.reset();
    }

    void check_data()
    {
        QTest::addColumn<bool>("throughStandardInput");
        QTest::newRow("a file") << false;
        QTest::newRow("standard input") << true;
    }

    void check()
    {
        QFETCH(bool, throughStandardInput);
        const Run checked = throughStandardInput
            ? run({QStringLiteral("check"), QStringLiteral("-")}, contents(arena))
            : run({QStringLiteral("check"), arena});
        const QString named = throughStandardInput ? QStringLiteral("standard input") : arena;
        QVERIFY2(checked.exitCode == 0, qPrintable(checked.err));
        QCOMPARE(checked.text,
                 named + QStringLiteral(": whole level: all 15 rows filled with known codes\n"));
    }

    // Text mode would put a CR before each LF of the picture; the PNG signature holds both.
    void renderToStandardOutput()
    {
        const Run toFile = run({QStringLiteral("render"), arena, QStringLiteral("-o"),
                                file(QStringLiteral("arena.png"))});
        QVERIFY2(toFile.exitCode == 0, qPrintable(toFile.err));
        const Run toOutput
            = run({QStringLiteral("render"), arena, QStringLiteral("-o"), QStringLiteral("-")});
        QVERIFY2(toOutput.exitCode == 0, qPrintable(toOutput.err));
        QVERIFY2(toOutput.out.startsWith("\x89PNG\r\n\x1a\n"),
                 qPrintable(QStringLiteral("stdout begins %1")
                                .arg(QString::fromLatin1(toOutput.out.left(8).toHex(' ')))));
        QCOMPARE(toOutput.out, contents(file(QStringLiteral("arena.png"))));
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("map");
        QTest::newRow("TMX") << QStringLiteral("arena.tmx");
        QTest::newRow("TMJ") << QStringLiteral("arena.tmj");
    }

    void roundTrip()
    {
        QFETCH(QString, map);
        const Run exported
            = run({QStringLiteral("export"), arena, QStringLiteral("-o"), file(map)});
        QVERIFY2(exported.exitCode == 0, qPrintable(exported.err));
        const Run imported = run({QStringLiteral("import"), file(map), QStringLiteral("-o"),
                                  file(QStringLiteral("back.txt"))});
        QVERIFY2(imported.exitCode == 0, qPrintable(imported.err));
        QCOMPARE(contents(file(QStringLiteral("back.txt"))), contents(arena));
        const Run printed
            = run({QStringLiteral("import"), file(map), QStringLiteral("-o"), QStringLiteral("-")});
        QVERIFY2(printed.exitCode == 0, qPrintable(printed.err));
        QCOMPARE(printed.out.size(), 330);
        QCOMPARE(printed.out, contents(arena));
    }

    // A map names its tileset file from the map's own folder, and its picture by the picture's
    // name alone; Windows names part folders with a backslash as well as a slash.
    void tilesetBesideMap_data()
    {
        QTest::addColumn<QString>("map");
        QTest::newRow("TMX, backslash") << QStringLiteral("maps\\external-tsx.tmx");
        QTest::newRow("TMX, slash") << QStringLiteral("maps/external-tsx.tmx");
        QTest::newRow("TMJ, backslash") << QStringLiteral("maps\\external-tsj.tmj");
    }

    void tilesetBesideMap()
    {
        QFETCH(QString, map);
        QVERIFY(QDir(scratch->path()).mkdir(QStringLiteral("maps")));
        for (const char *name :
             {"external-tsx.tmx", "reordered.tsx", "external-tsj.tmj", "reordered.tsj"})
            QVERIFY(QFile::copy(maps + QLatin1Char('/') + QLatin1String(name),
                                scratch->filePath(QStringLiteral("maps/") + QLatin1String(name))));
        const QString path = scratch->path() + QLatin1Char('/') + map;
        const Run imported
            = run({QStringLiteral("import"), path, QStringLiteral("-o"), QStringLiteral("-")});
        QVERIFY2(imported.exitCode == 0, qPrintable(imported.err));
        QCOMPARE(imported.out, contents(maps + QStringLiteral("/expected.txt")));
    }

    void pictureBesideMap()
    {
        QVERIFY(QDir(scratch->path()).mkdir(QStringLiteral("maps")));
        const Run exported = run({QStringLiteral("export"), arena, QStringLiteral("-o"),
                                  file(QStringLiteral("maps\\arena.tmx"))});
        QVERIFY2(exported.exitCode == 0, qPrintable(exported.err));
        const QByteArray written = contents(file(QStringLiteral("maps\\arena.tmx")));
        QVERIFY2(written.contains("<image source=\"arena-nibs.png\""), written.constData());
        QVERIFY(QFile::exists(file(QStringLiteral("maps\\arena-nibs.png"))));
    }

    // Export asks before it writes: the map is refused with the writer's own failure, and
    // nothing of the export is written.
    void exportRefused_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("error");
        QTest::newRow("held by another")
            << QStringLiteral("held.tmx") << int(ERROR_SHARING_VIOLATION);
        QTest::newRow("read-only map")
            << QStringLiteral("readonly.tmx") << int(ERROR_ACCESS_DENIED);
        QTest::newRow("a folder") << QStringLiteral("folder.tmx") << int(ERROR_ACCESS_DENIED);
        QTest::newRow("missing folder")
            << QStringLiteral("missing\\arena.tmx") << int(ERROR_PATH_NOT_FOUND);
        QTest::newRow("a file for folder")
            << QStringLiteral("plain.txt\\arena.tmx") << int(ERROR_PATH_NOT_FOUND);
    }

    void exportRefused()
    {
        QFETCH(QString, target);
        QFETCH(int, error);
        const QByteArray old("not a map\r\n");
        QVERIFY(writeBytes(file(QStringLiteral("readonly.tmx")), old));
        QVERIFY(setAttributes(file(QStringLiteral("readonly.tmx")), FILE_ATTRIBUTE_READONLY));
        QVERIFY(writeBytes(file(QStringLiteral("plain.txt")), old));
        QVERIFY(QDir(scratch->path()).mkdir(QStringLiteral("folder.tmx")));
        QVERIFY(writeBytes(file(QStringLiteral("held.tmx")), old));
        // Held open by a program that shares it with no one, as an editor might.
        const HANDLE held = CreateFileW(wide(file(QStringLiteral("held.tmx"))), GENERIC_READ, 0,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        QVERIFY(held != INVALID_HANDLE_VALUE);
        auto release = qScopeGuard([held] { CloseHandle(held); });
        const auto entries = QDir::AllEntries | QDir::NoDotAndDotDot;
        const QStringList before = QDir(scratch->path()).entryList(entries);

        const Run exported
            = run({QStringLiteral("export"), arena, QStringLiteral("-o"), file(target)});
        QCOMPARE(exported.exitCode, 2);
        const QString expected = QStringLiteral("vorrin-level: %1: %2: %3\n")
                                     .arg(file(target))
                                     .arg(error)
                                     .arg(systemText(DWORD(error)));
        QCOMPARE(exported.err, expected);
        QCOMPARE(QDir(scratch->path()).entryList(entries), before);
        QCOMPARE(contents(file(QStringLiteral("readonly.tmx"))), old);
        release.dismiss();
        CloseHandle(held);
        QCOMPARE(contents(file(QStringLiteral("held.tmx"))), old);
    }
};

} // namespace

QTEST_GUILESS_MAIN(WindowsLevel)
#include "tst_windowslevel.moc"
