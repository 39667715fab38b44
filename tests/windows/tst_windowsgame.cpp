// Starting the game on Windows, seen from the game's side: a stand-in reads its raw command
// line (GetCommandLineW) and its show state (GetStartupInfoW), opens the level by its ANSI
// name, and reports them. The game is found in the editor's folder, then on the PATH, never in
// the current folder; a failure has the system's number and text.

#include "../ansinames.h"
#include "files/gamestart.h"
#include "windowstest.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

using namespace vorrin;

class WindowsGameTest : public QObject
{
    Q_OBJECT

    // editor\ is the editor's folder, path\ the only folder on the PATH, current\ the
    // current folder, levels\ holds the levels; all new for each test.
    std::unique_ptr<QTemporaryDir> scratch;
    QByteArray originalPath = qgetenv("PATH");
    QString originalCurrent = QDir::currentPath();
    // The build's name for it, made full while the current folder is still the build's.
    QString standin = QFileInfo(QStringLiteral(STANDIN)).absoluteFilePath();

    QString folder(const QString &name) const { return nativeName(scratch->filePath(name)); }
    QString report() const { return folder(QStringLiteral("report.txt")); }

    void placeGame(const QString &where)
    {
        QVERIFY(QFile::copy(standin, folder(where) + QStringLiteral("\\vorrin2.exe")));
    }

    // The stand-in's report: its command line, wShowWindow, whether it was told to use it, and
    // the level's first line as it read it.
    QStringList awaitReport()
    {
        QDeadlineTimer deadline(20000);
        while (!QFile::exists(report()) && !deadline.hasExpired())
            QThread::msleep(50);
        const std::optional<QByteArray> bytes = fileBytes(report());
        if (!bytes)
            return {QStringLiteral("(no report from the stand-in game)")};
        return QString::fromUtf8(*bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private slots:
    void init()
    {
        scratch = std::make_unique<QTemporaryDir>();
        QVERIFY(scratch->isValid());
        for (const char *name : {"editor", "path", "current", "levels", "levels/my levels"})
            QVERIFY(QDir(scratch->path()).mkpath(QLatin1String(name)));
        qputenv("PATH", folder(QStringLiteral("path")).toLocal8Bit());
        qputenv("VORRIN_STANDIN_REPORT", report().toUtf8());
        qunsetenv("VORRIN_GAME");
        QVERIFY(QDir::setCurrent(folder(QStringLiteral("current"))));
    }

    void cleanup()
    {
        QDir::setCurrent(originalCurrent);
        qputenv("PATH", originalPath);
        scratch.reset();
    }

    // The path reaches the game unchanged but for Windows' own separators; a relative path
    // stays relative, since the game starts in the editor's current folder and resolves it
    // there as the editor did.
    void commandLineAndShowState_data()
    {
        QTest::addColumn<QString>("level");    // as the chooser gives it; (scratch) for its folder
        QTest::addColumn<QString>("argument"); // what the game gets between the quotes
        QTest::newRow("full path") << QStringLiteral("(scratch)\\levels\\lvl.txt")
                                   << QStringLiteral("(scratch)\\levels\\lvl.txt");
        QTest::newRow("blanks in the path")
            << QStringLiteral("(scratch)\\levels\\my levels\\level 1.txt")
            << QStringLiteral("(scratch)\\levels\\my levels\\level 1.txt");
        QTest::newRow("forward slashes") << QStringLiteral("(scratch)/levels/lvl.txt")
                                         << QStringLiteral("(scratch)\\levels\\lvl.txt");
        QTest::newRow("relative to the current folder")
            << QStringLiteral("lvl.txt") << QStringLiteral("lvl.txt");
    }

    void commandLineAndShowState()
    {
        QFETCH(QString, level);
        QFETCH(QString, argument);
        placeGame(QStringLiteral("editor"));
        const QString scratchFolder = QStringLiteral("(scratch)");
        const QString given = level.replace(scratchFolder,
                                            level.contains(QLatin1Char('/'))
                                                ? QDir::fromNativeSeparators(scratch->path())
                                                : nativeName(scratch->path()));
        const auto failure = StartGame(given, folder(QStringLiteral("editor")));
        QVERIFY2(!failure, qPrintable(failure ? failure->text() : QString()));
        const QString expected = QStringLiteral("vorrin2.exe \"")
            + argument.replace(scratchFolder, nativeName(scratch->path())) + QStringLiteral("\"");
        QCOMPARE(awaitReport().mid(0, 3),
                 (QStringList{expected, QString::number(SW_SHOWMINIMIZED), QStringLiteral("1")}));
    }

    // The game reads its command line in the ANSI code page: a path that code page cannot spell
    // reaches it in its short form; one it spells, byte for byte as chosen.
    void gameOpensTheLevelByItsAnsiName_data() { addAnsiNameRows(); }

    void gameOpensTheLevelByItsAnsiName()
    {
        QFETCH(QString, level);
        QFETCH(QString, given);
        if (GetACP() != 1252)
            QSKIP("the rows are chosen for code page 1252");
        placeGame(QStringLiteral("editor"));
        const QString path = folder(QStringLiteral("levels/") + level);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        if (given != QLatin1String("2"))
            QVERIFY(writeFileBytes(path, ansiFirstRow + "\r\n"));
        const auto failure = StartGame(path, folder(QStringLiteral("editor")));
        if (given == QLatin1String("2")) {
            QVERIFY2(failure, "the game was started");
            QCOMPARE(failure->number, int(ERROR_FILE_NOT_FOUND));
            QCOMPARE(failure->description, systemText(ERROR_FILE_NOT_FOUND));
            return;
        }
        QVERIFY2(!failure, qPrintable(failure ? failure->text() : QString()));
        const QStringList report = awaitReport();
        QCOMPARE(report.mid(1),
                 (QStringList{QString::number(SW_SHOWMINIMIZED), QStringLiteral("1"),
                              QString::fromLatin1(ansiFirstRow)}));
        const QString argument = report.value(0).section(QLatin1Char('"'), 1, 1);
        if (given == QLatin1String("as is")) {
            QCOMPARE(report.value(0),
                     QStringLiteral("vorrin2.exe \"") + path + QStringLiteral("\""));
        } else {
            QVERIFY2(argument != path, qPrintable(report.value(0)));
            wchar_t shortForm[MAX_PATH];
            QVERIFY(GetShortPathNameW(wide(path), shortForm, MAX_PATH));
            QCOMPARE(argument, QString::fromWCharArray(shortForm));
        }
    }

    void foundBesideTheEditorThenOnThePath_data()
    {
        QTest::addColumn<QStringList>("placed");
        QTest::addColumn<bool>("starts");
        QTest::newRow("editor's folder") << QStringList{QStringLiteral("editor")} << true;
        QTest::newRow("PATH") << QStringList{QStringLiteral("path")} << true;
        QTest::newRow("current folder only") << QStringList{QStringLiteral("current")} << false;
        QTest::newRow("nowhere") << QStringList() << false;
    }

    void foundBesideTheEditorThenOnThePath()
    {
        QFETCH(QStringList, placed);
        QFETCH(bool, starts);
        for (const QString &where : placed)
            placeGame(where);
        const QString level = folder(QStringLiteral("levels\\lvl.txt"));
        const auto failure = StartGame(level, folder(QStringLiteral("editor")));
        if (starts) {
            QVERIFY2(!failure, qPrintable(failure ? failure->text() : QString()));
            QCOMPARE(awaitReport().value(0),
                     QStringLiteral("vorrin2.exe \"") + level + QStringLiteral("\""));
        } else {
            QVERIFY2(failure, "a game was started");
            QCOMPARE(failure->number, int(ERROR_FILE_NOT_FOUND));
            QCOMPARE(failure->description, systemText(ERROR_FILE_NOT_FOUND));
            QThread::msleep(500);
            QVERIFY2(!QFile::exists(report()), "the game in the current folder ran");
        }
    }

    void startFailureHasTheSystemsText()
    {
        // A file named like the game that is no program: CreateProcessW refuses it.
        QVERIFY(writeFileBytes(folder(QStringLiteral("editor\\vorrin2.exe")), "MZ not a program"));
        const auto failure = StartGame(folder(QStringLiteral("levels\\lvl.txt")),
                                       folder(QStringLiteral("editor")));
        QVERIFY2(failure, "the broken program started");
        QVERIFY2(failure->number != 0, qPrintable(failure->text()));
        QCOMPARE(failure->description, systemText(DWORD(failure->number)));
    }
};

QTEST_GUILESS_MAIN(WindowsGameTest)
#include "tst_windowsgame.moc"
