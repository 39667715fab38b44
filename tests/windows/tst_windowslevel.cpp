// vorrin-level on Windows, run as a user would: a level checked and rendered from a file and
// through "-", a picture on standard output byte for byte, the round trip through a map, and
// export refused, with nothing written, where the level file's writer would fail on the map or
// on its picture; a level imported where its path passes 260 characters.

#include "windowstest.h"
#include "winelock.h"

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

// Everything in a folder, hidden files included: a check leaves nothing of its own.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                  | QDir::NoDotAndDotDot);
}

class WindowsLevel : public QObject
{
    Q_OBJECT

    // The build's names, made full while the current folder is still the build's.
    QString program = QFileInfo(QStringLiteral(VORRIN_LEVEL)).absoluteFilePath();
    QString arena = nativeName(QFileInfo(QStringLiteral(ARENA)).absoluteFilePath());
    QString maps = QFileInfo(QStringLiteral(FIXTURES "/map")).absoluteFilePath();
    std::unique_ptr<QTemporaryDir> scratch;

    QString file(const QString &name) const { return nativeName(scratch->filePath(name)); }

    // input: the bytes on standard input, or with inputFile the file (or device) it is;
    // outputFile: the file standard output goes to instead of the test.
    Run run(const QStringList &arguments, const QByteArray &input = {},
            const QString &inputFile = {}, const QString &outputFile = {})
    {
        QProcess process;
        if (!inputFile.isEmpty())
            process.setStandardInputFile(inputFile);
        if (!outputFile.isEmpty())
            process.setStandardOutputFile(outputFile);
        process.start(program, arguments);
        if (inputFile.isEmpty()) {
            process.write(input);
            process.closeWriteChannel();
        }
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
        QTest::newRow("by name") << false;
        QTest::newRow("standard input") << true;
    }

    void check()
    {
        QFETCH(bool, throughStandardInput);
        const Run checked = throughStandardInput
            ? run({QStringLiteral("check"), QStringLiteral("-")}, fixtureBytes(arena))
            : run({QStringLiteral("check"), arena});
        const QString named = throughStandardInput ? QStringLiteral("standard input") : arena;
        QVERIFY2(checked.exitCode == 0, qPrintable(checked.err));
        QCOMPARE(checked.text,
                 named + QStringLiteral(": whole level: all 15 rows filled with known codes\n"));
    }

    // A device is no level file, on standard input as by name; Windows numbers the refusal.
    void deviceRefused_data() { check_data(); }

    void deviceRefused()
    {
        QFETCH(bool, throughStandardInput);
        const Run checked = throughStandardInput
            ? run({QStringLiteral("check"), QStringLiteral("-")}, {}, QProcess::nullDevice())
            : run({QStringLiteral("check"), QStringLiteral("NUL")});
        QCOMPARE(checked.exitCode, 2);
        QCOMPARE(checked.err,
                 QStringLiteral("vorrin-level: %1: 50: %2 (levels are read from files and pipes, "
                                "not devices)\n")
                     .arg(throughStandardInput ? QStringLiteral("standard input")
                                               : QStringLiteral("NUL"),
                          systemText(ERROR_NOT_SUPPORTED)));
    }

    // A failed write to standard output says the system's own reason, not the C library's
    // errno for it ("87: The parameter is incorrect." before). Linux's full device stands in
    // for a full disk, so this runs under Wine only.
    void standardOutputFull()
    {
        if (!underWine())
            QSKIP("a full disk is stood in for by Linux's /dev/full, under Wine only");
        const Run checked
            = run({QStringLiteral("check"), arena}, {}, {}, QStringLiteral("Z:\\dev\\full"));
        QCOMPARE(checked.exitCode, 2);
        QCOMPARE(checked.err,
                 QStringLiteral("vorrin-level: standard output: 112: %1\n")
                     .arg(systemText(ERROR_DISK_FULL)));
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
        QCOMPARE(toOutput.out, fileBytes(file(QStringLiteral("arena.png"))));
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
        QCOMPARE(fileBytes(file(QStringLiteral("back.txt"))), fixtureBytes(arena));
        const Run printed
            = run({QStringLiteral("import"), file(map), QStringLiteral("-o"), QStringLiteral("-")});
        QVERIFY2(printed.exitCode == 0, qPrintable(printed.err));
        QCOMPARE(printed.out.size(), 330);
        QCOMPARE(printed.out, fixtureBytes(arena));
    }

    // The program saves a level where the path passes 260 characters, as its manifest allows.
    void importsPastMaxPath()
    {
        const QString map = file(QStringLiteral("arena.tmx"));
        const Run exported = run({QStringLiteral("export"), arena, QStringLiteral("-o"), map});
        QVERIFY2(exported.exitCode == 0, qPrintable(exported.err));
        const QString folder = longFolder(scratch->path());
        QVERIFY(!folder.isEmpty());
        const QString level = folder + QStringLiteral("\\back.txt");
        for (int time = 0; time < 2; ++time) { // a new file, then over it
            const Run imported = run({QStringLiteral("import"), map, QStringLiteral("-o"), level});
            QVERIFY2(imported.exitCode == 0, qPrintable(imported.err));
            QCOMPARE(fileBytes(level), fixtureBytes(arena));
        }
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
        QCOMPARE(imported.out, fixtureBytes(maps + QStringLiteral("/expected.txt")));
    }

    void pictureBesideMap()
    {
        QVERIFY(QDir(scratch->path()).mkdir(QStringLiteral("maps")));
        const Run exported = run({QStringLiteral("export"), arena, QStringLiteral("-o"),
                                  file(QStringLiteral("maps\\arena.tmx"))});
        QVERIFY2(exported.exitCode == 0, qPrintable(exported.err));
        const std::optional<QByteArray> written
            = fileBytes(file(QStringLiteral("maps\\arena.tmx")));
        QVERIFY(written);
        QVERIFY2(written->contains("<image source=\"arena-nibs.png\""), written->constData());
        QVERIFY(QFile::exists(file(QStringLiteral("maps\\arena-nibs.png"))));
        QCOMPARE(entries(scratch->filePath(QStringLiteral("maps"))),
                 QStringList({QStringLiteral("arena-nibs.png"), QStringLiteral("arena.tmx")}));
    }

    // --force over an old picture and map: both take the new bytes and keep what they were, as
    // the save keeps it, and nothing is left beside them.
    void exportReplacesBoth_data()
    {
        QTest::addColumn<bool>("secondName"); // else the picture is hidden
        QTest::newRow("a hidden picture") << false;
        QTest::newRow("a map with a second name") << true;
    }

    void exportReplacesBoth()
    {
        QFETCH(bool, secondName);
        const QByteArray old("not a map\r\n");
        const QString map = file(QStringLiteral("arena.tmx"));
        const QString picture = file(QStringLiteral("arena-nibs.png"));
        const QString second = file(QStringLiteral("second.tmx"));
        QStringList names{QStringLiteral("arena-nibs.png"), QStringLiteral("arena.tmx")};
        for (const QString &name : {map, picture})
            QVERIFY(writeFileBytes(name, old));
        if (secondName) {
            QVERIFY(CreateHardLinkW(wide(second), wide(map), nullptr));
            names.append(QStringLiteral("second.tmx"));
        } else {
            QVERIFY(setAttributes(picture, FILE_ATTRIBUTE_HIDDEN));
        }

        const Run exported = run({QStringLiteral("export"), arena, QStringLiteral("-o"), map,
                                  QStringLiteral("--force")});
        QVERIFY2(exported.exitCode == 0, qPrintable(exported.err));
        QCOMPARE(entries(scratch->path()), names);
        const std::optional<QByteArray> written = fileBytes(map);
        QVERIFY(written);
        QVERIFY2(written->contains("<image source=\"arena-nibs.png\""), written->constData());
        QVERIFY(fileBytes(picture).value_or(QByteArray()).startsWith("\x89PNG"));
        if (secondName)
            QCOMPARE(fileBytes(second), written);
        else
            QVERIFY(GetFileAttributesW(wide(picture)) & FILE_ATTRIBUTE_HIDDEN);
    }

    // Windows makes files in a folder with the read-only attribute (Explorer marks customised
    // folders with it), and so does export.
    void exportIntoReadOnlyFolder()
    {
        const QString folder = scratch->filePath(QStringLiteral("marked"));
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(setAttributes(folder, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY));
        auto unmark = qScopeGuard([&folder] { setAttributes(folder, FILE_ATTRIBUTE_DIRECTORY); });
        if (!(GetFileAttributesW(wide(nativeName(folder))) & FILE_ATTRIBUTE_READONLY))
            QSKIP("Wine keeps no read-only attribute on a folder");
        const Run exported = run({QStringLiteral("export"), arena, QStringLiteral("-o"),
                                  file(QStringLiteral("marked\\arena.tmx"))});
        QVERIFY2(exported.exitCode == 0, qPrintable(exported.err));
        QCOMPARE(entries(folder),
                 QStringList({QStringLiteral("arena-nibs.png"), QStringLiteral("arena.tmx")}));
    }

    // Export asks before it writes: the map or its picture is refused with the writer's own
    // failure, and nothing of the export is written.
    void exportRefused_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<int>("error");
        const auto refusedMap = [](const char *row, const QString &map, DWORD error) {
            QTest::newRow(row) << map << map << int(error);
        };
        refusedMap("held by another", QStringLiteral("held.tmx"), ERROR_SHARING_VIOLATION);
        refusedMap("read-only map", QStringLiteral("readonly.tmx"), ERROR_ACCESS_DENIED);
        refusedMap("a folder", QStringLiteral("folder.tmx"), ERROR_ACCESS_DENIED);
        refusedMap("missing folder", QStringLiteral("missing\\arena.tmx"), ERROR_PATH_NOT_FOUND);
        refusedMap("a file for folder", QStringLiteral("plain.txt\\arena.tmx"),
                   ERROR_PATH_NOT_FOUND);
        // A new map, with --force: its picture is the one refused.
        QTest::newRow("read-only picture")
            << QStringLiteral("ro.tmx") << QStringLiteral("ro-nibs.png")
            << int(ERROR_ACCESS_DENIED);
        QTest::newRow("picture held by another")
            << QStringLiteral("inuse.tmx") << QStringLiteral("inuse-nibs.png")
            << int(ERROR_SHARING_VIOLATION);
        QTest::newRow("a folder for picture")
            << QStringLiteral("dir.tmx") << QStringLiteral("dir-nibs.png")
            << int(ERROR_ACCESS_DENIED);
    }

    void exportRefused()
    {
        QFETCH(QString, target);
        QFETCH(QString, refused);
        QFETCH(int, error);
        const QByteArray old("not a map\r\n");
        const QStringList kept = {QStringLiteral("readonly.tmx"), QStringLiteral("held.tmx"),
                                  QStringLiteral("ro-nibs.png"), QStringLiteral("inuse-nibs.png")};
        for (const QString &name : kept + QStringList{QStringLiteral("plain.txt")})
            QVERIFY(writeFileBytes(file(name), old));
        for (const char *name : {"readonly.tmx", "ro-nibs.png"})
            QVERIFY(setAttributes(file(QLatin1String(name)), FILE_ATTRIBUTE_READONLY));
        for (const char *name : {"folder.tmx", "dir-nibs.png"})
            QVERIFY(QDir(scratch->path()).mkdir(QLatin1String(name)));
        // Held open by a program that shares them with no one, as an editor might.
        QList<HANDLE> held;
        auto release = qScopeGuard([&held] {
            for (HANDLE handle : held)
                CloseHandle(handle);
        });
        for (const char *name : {"held.tmx", "inuse-nibs.png"}) {
            held << CreateFileW(wide(file(QLatin1String(name))), GENERIC_READ, 0, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            QVERIFY(held.last() != INVALID_HANDLE_VALUE);
        }
        const QStringList before = entries(scratch->path());

        const Run exported = run({QStringLiteral("export"), arena, QStringLiteral("-o"),
                                  file(target), QStringLiteral("--force")});
        QCOMPARE(exported.exitCode, 2);
        const QString expected = QStringLiteral("vorrin-level: %1: %2: %3\n")
                                     .arg(file(refused))
                                     .arg(error)
                                     .arg(systemText(DWORD(error)));
        QCOMPARE(exported.err, expected);
        QCOMPARE(entries(scratch->path()), before);
        release.dismiss();
        for (HANDLE handle : held)
            CloseHandle(handle);
        for (const QString &name : kept)
            QVERIFY2(fileBytes(file(name)) == old, qPrintable(name + QStringLiteral(" changed")));
    }

    // A folder that takes no new file, while the files in it may be written: export asks it
    // before anything is written, and whichever of the two files would be new there is refused.
    void exportIntoLockedFolder_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("refused");
        QTest::newRow("new map and picture") << QStringList() << QStringLiteral("arena.tmx");
        QTest::newRow("picture to replace, new map")
            << QStringList{QStringLiteral("arena-nibs.png")} << QStringLiteral("arena.tmx");
        QTest::newRow("map to replace, new picture")
            << QStringList{QStringLiteral("arena.tmx")} << QStringLiteral("arena-nibs.png");
    }

    void exportIntoLockedFolder()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, refused);
        const QString folder = scratch->filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkdir(folder));
        const QByteArray old("not a map\r\n");
        for (const QString &name : existing)
            QVERIFY(writeFileBytes(folder + QLatin1Char('/') + name, old));
        const Immutable lock(folder);
        if (!lock.refusal().isEmpty())
            QSKIP(qPrintable(lock.refusal()));
        QVERIFY(!takesNewFiles(folder));
        QCOMPARE(GetLastError(), DWORD(ERROR_ACCESS_DENIED));

        const Run exported
            = run({QStringLiteral("export"), arena, QStringLiteral("-o"),
                   file(QStringLiteral("locked\\arena.tmx")), QStringLiteral("--force")});
        QCOMPARE(exported.exitCode, 2);
        QCOMPARE(exported.err,
                 QStringLiteral("vorrin-level: %1: 5: %2\n")
                     .arg(file(QStringLiteral("locked\\") + refused),
                          systemText(ERROR_ACCESS_DENIED)));
        QCOMPARE(entries(folder), existing);
        for (const QString &name : existing)
            QVERIFY2(fileBytes(folder + QLatin1Char('/') + name) == old,
                     qPrintable(name + QStringLiteral(" changed")));
    }
};

} // namespace

QTEST_GUILESS_MAIN(WindowsLevel)
#include "tst_windowslevel.moc"
