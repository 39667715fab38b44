// Starting the game: found beside the editor, then on PATH (never in the current folder), a
// Windows program run through wine with the level's Windows path, the level path as exactly
// one argument, every failure reported, and a game that starts with nothing of the editor's.

#include "ansinames.h"
#include "files/gamestart.h"
#include "inchild.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <memory>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vorrin;

class GameStartTest : public QObject
{
    Q_OBJECT

    // editor/ stands for the editor's own folder, path/ is the only folder on PATH and
    // current/ is the current folder; all are new for each test.
    std::unique_ptr<QTemporaryDir> scratch;
    QByteArray originalPath = qgetenv("PATH");
    QByteArray originalLocale = qgetenv("LC_ALL");
    bool winePrefixMade = false;
    QString originalCurrent = QDir::currentPath();

    QString folder(const QString &name) const { return scratch->filePath(name); }
    QString editorFolder() const { return folder(QStringLiteral("editor")); }
    QString record() const { return folder(QStringLiteral("record")); }

    // "@" stands for the scratch folder, "#" for its Windows name under Wine.
    QString resolved(QString text) const
    {
        const QString windows = QStringLiteral("Z:") + QString(scratch->path()).replace('/', '\\');
        return text.replace('@', scratch->path()).replace('#', windows);
    }

    static void writeProgram(const QString &path, const QByteArray &content, bool executable)
    {
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
        file.close();
        if (executable)
            QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
    }

    // A stand-in that writes `tag`, then its arguments, one per line, into the record.
    void writeStandIn(const QString &path, const QByteArray &tag)
    {
        const QByteArray record = QFile::encodeName(this->record());
        writeProgram(path,
                     "#!/bin/sh\n{ printf '%s\\n' '" + tag
                         + "'; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" + record
                         + ".part' && /bin/mv '" + record + ".part' '" + record + "'\n",
                     true);
    }

    // A stand-in Windows program: nothing this system could run by itself.
    static void writeWindowsProgram(const QString &path, bool executable)
    {
        writeProgram(path, QByteArray("MZ\x90\0\3\0\0\0", 8), executable);
    }

    // The stand-ins run on their own; wait for what they wrote.
    QByteArray recorded()
    {
        QDeadlineTimer deadline(10000);
        while (!QFile::exists(record()) && !deadline.hasExpired())
            QThread::msleep(10);
        QFile file(record());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static bool writeFile(const QString &path, const QByteArray &content)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    }

    // Runs one of Wine's own tools to its end, with the PATH the test started with.
    void wineTool(const QStringList &command)
    {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PATH"), QString::fromLocal8Bit(originalPath));
        tool.setProcessEnvironment(environment);
        tool.start(QStandardPaths::findExecutable(command.first(),
                                                  QString::fromLocal8Bit(originalPath)
                                                      .split(QLatin1Char(':'))),
                   command.mid(1));
        QVERIFY2(tool.waitForFinished(120000) && tool.exitCode() == 0,
                 qPrintable(command.join(' ') + QStringLiteral(": ") + tool.errorString()
                            + QString::fromLocal8Bit(tool.readAllStandardError())));
    }

private slots:
    void init()
    {
        scratch = std::make_unique<QTemporaryDir>();
        QVERIFY(scratch->isValid());
        for (const char *name : {"editor", "path", "current", "levels"})
            QVERIFY(QDir(scratch->path()).mkdir(QString::fromLatin1(name)));
        QVERIFY(QDir::setCurrent(folder(QStringLiteral("current"))));
        // Entries that all mean the current folder, around the one real folder.
        qputenv("PATH", "::.:current:" + QFile::encodeName(folder(QStringLiteral("path"))) + ':');
        qunsetenv("VORRIN_GAME");
    }
    void cleanup()
    {
        if (originalLocale.isNull())
            qunsetenv("LC_ALL");
        else
            qputenv("LC_ALL", originalLocale);
        QDir::setCurrent(originalCurrent);
        qputenv("PATH", originalPath);
        qunsetenv("VORRIN_GAME");
    }

    // Each placed program is "folder/name:kind", kind one of script (a stand-in that
    // records, tagged "folder/name"), windows, or windows-unmarked (not executable).
    // clang-format off
    void whereTheGameIsFound_data()
    {
        QTest::addColumn<QStringList>("placed");
        QTest::addColumn<QString>("game"); // VORRIN_GAME
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("expected"); // the record, or the failure's text

        const QString level = QStringLiteral("@/levels/my level.txt");
        const QString missing = QStringLiteral(
            "2: vorrin2.exe is neither in @/editor (this program's folder) nor on the PATH: put "
            "it there, or set VORRIN_GAME to another program");
        const QString noWine = QStringLiteral(
            "2: Wine, which runs the Windows program @/editor/vorrin2.exe, is not on the PATH: "
            "install it (apt install wine)");
        QTest::newRow("beside the editor, before the PATH")
            << QStringList{"editor/vorrin2.exe:script", "path/vorrin2.exe:script"} << ""
            << level << "editor/vorrin2.exe\n@/levels/my level.txt\n";
        QTest::newRow("on the PATH")
            << QStringList{"path/vorrin2.exe:script"} << "" << level
            << "path/vorrin2.exe\n@/levels/my level.txt\n";
        QTest::newRow("never in the current folder")
            << QStringList{"current/vorrin2.exe:script", "current/current/vorrin2.exe:script"}
            << "" << level << missing;
        QTest::newRow("Windows program through wine")
            << QStringList{"editor/vorrin2.exe:windows", "path/wine:script"} << "" << level
            << "path/wine\n@/editor/vorrin2.exe\n#\\levels\\my level.txt\n";
        QTest::newRow("Windows program not marked executable")
            << QStringList{"path/vorrin2.exe:windows-unmarked", "path/wine:script"} << ""
            << level << "path/wine\n@/path/vorrin2.exe\n#\\levels\\my level.txt\n";
        QTest::newRow("relative level path made absolute for Wine")
            << QStringList{"editor/vorrin2.exe:windows", "path/wine:script"} << ""
            << "sub/../my level.txt" << "path/wine\n@/editor/vorrin2.exe\n#\\current\\my level.txt\n";
        QTest::newRow("no wine")
            << QStringList{"editor/vorrin2.exe:windows"} << "" << level << noWine;
        QTest::newRow("wine only beside the editor")
            << QStringList{"editor/vorrin2.exe:windows", "editor/wine:script"} << "" << level
            << noWine;
        QTest::newRow("another game's name, looked up beside the editor")
            << QStringList{"editor/wrapper:script", "path/vorrin2.exe:script"} << "wrapper"
            << level << "editor/wrapper\n@/levels/my level.txt\n";
        QTest::newRow("another game's name, never in the current folder")
            << QStringList{"current/wrapper:script"} << "wrapper" << level
            << "2: wrapper (named by VORRIN_GAME) is neither in @/editor (this program's folder) "
               "nor on the PATH: put it there";
        QTest::newRow("another game's path")
            << QStringList{"elsewhere/game:script"} << "@/elsewhere/game" << level
            << "elsewhere/game\n@/levels/my level.txt\n";
        QTest::newRow("Windows program through the launcher beside the editor")
            << QStringList{"editor/vorrin2.exe:windows", "editor/vorrin-gamelauncher.exe:windows",
                           "path/wine:script"}
            << "" << level
            << "path/wine\n@/editor/vorrin-gamelauncher.exe\n#\\editor\\vorrin2.exe\n"
               "#\\levels\\my level.txt\n";
        QTest::newRow("another game's path, a Windows program")
            << QStringList{"elsewhere/game.exe:windows", "path/wine:script"}
            << "@/elsewhere/game.exe" << level
            << "path/wine\n@/elsewhere/game.exe\n#\\levels\\my level.txt\n";
    }
    // clang-format on
    void whereTheGameIsFound()
    {
        QFETCH(QStringList, placed);
        QFETCH(QString, game);
        QFETCH(QString, level);
        QFETCH(QString, expected);
        for (const QString &entry : placed) {
            const QString name = entry.section(':', 0, 0);
            const QString kind = entry.section(':', 1);
            const QString path = folder(name);
            if (kind == QLatin1String("script"))
                writeStandIn(path, name.toUtf8());
            else
                writeWindowsProgram(path, kind == QLatin1String("windows"));
        }
        if (!game.isEmpty())
            qputenv("VORRIN_GAME", resolved(game).toUtf8());

        const std::optional<Failure> failure = StartGame(resolved(level), editorFolder());
        if (expected.contains(QLatin1Char('\n'))) {
            QCOMPARE(failure, std::nullopt);
            QCOMPARE(QString::fromUtf8(recorded()), resolved(expected));
        } else {
            QVERIFY(failure);
            QCOMPARE(failure->text(), resolved(expected));
        }
    }

    // A Wine that never says whether the game started (a new prefix still being made, a
    // stopped wineserver): after the time Wine takes to start cold, Test Level says the start
    // was not confirmed, rather than nothing.
    void aLauncherThatNeverAnswersIsNotConfirmed()
    {
        writeWindowsProgram(folder(QStringLiteral("editor/vorrin2.exe")), true);
        writeWindowsProgram(folder(QStringLiteral("editor/vorrin-gamelauncher.exe")), true);
        writeProgram(folder(QStringLiteral("path/wine")),
                     "#!/bin/sh\nexec /bin/sleep 40 2>/dev/null\n", true);
        const std::optional<Failure> failure
            = StartGame(resolved(QStringLiteral("@/levels/my level.txt")), editorFolder());
        QVERIFY(failure);
        QCOMPARE(failure->text(),
                 QStringLiteral(
                     "110: Wine did not confirm within 30 seconds that the game started."));
    }

    // The real launcher and a stand-in Windows game, run by the real Wine: the game reads its
    // raw command line and its show state, as the Windows editor would give them, and opens
    // the level as a game of the old kind does, by its argument in the ANSI code page (1252
    // here). A path that code page cannot spell reaches it in its short form, which it can.
    void windowsCommandLineThroughWine_data()
    {
        addAnsiNameRows();
        QTest::newRow("relative, made whole") << "../levels/lvl.txt"
                                              << "as is";
    }
    void windowsCommandLineThroughWine()
    {
        QFETCH(QString, level);
        QFETCH(QString, given);
        const QString wine = QStandardPaths::findExecutable(
            QStringLiteral("wine"), QString::fromLocal8Bit(originalPath).split(QLatin1Char(':')));
        if (wine.isEmpty())
            QSKIP("Wine is not installed");
        if (!QFile::exists(QStringLiteral(LAUNCHER)))
            QSKIP("built without the MinGW-w64 cross compiler: no launcher to test");
        QVERIFY(QFile::link(wine, folder(QStringLiteral("path/wine"))));
        QVERIFY(QFile::copy(QStringLiteral(LAUNCHER),
                            folder(QStringLiteral("editor/vorrin-gamelauncher.exe"))));
        QVERIFY(QFile::copy(QStringLiteral(STANDIN), folder(QStringLiteral("editor/vorrin2.exe"))));
        qputenv("WINEPREFIX", WINE_PREFIX);
        qputenv("WINEDEBUG", "-all");
        qputenv("WINEDLLOVERRIDES", "mscoree,mshtml=");
        // Wine takes its ANSI code page from the locale: C gives 1252, which spells é.
        qputenv("LC_ALL", "C.UTF-8");
        qputenv("VORRIN_STANDIN_REPORT", resolved(QStringLiteral("#\\record")).toUtf8());
        // The prefix is made before the first game: made on the way, it would not be ready.
        if (!winePrefixMade) {
            wineTool({wine, QStringLiteral("wineboot"), QStringLiteral("--init")});
            wineTool({QStringLiteral("wineserver"), QStringLiteral("--wait")});
            winePrefixMade = !QTest::currentTestFailed();
        }
        // Relative names are relative to the current folder, beside the levels folder.
        const QString levelFile
            = level.startsWith(QLatin1String("..")) ? level : folder("levels/" + level);
        QVERIFY(QDir().mkpath(QFileInfo(levelFile).path()));
        if (given != QLatin1String("2"))
            QVERIFY(writeFile(levelFile, ansiFirstRow + "\r\n"));

        const std::optional<Failure> failure = StartGame(levelFile, editorFolder());
        const QString full = resolved(QStringLiteral("#\\levels\\"))
            + QFileInfo(levelFile)
                  .absoluteFilePath()
                  .mid(folder(QStringLiteral("levels/")).size())
                  .replace(QLatin1Char('/'), QLatin1Char('\\'));
        if (given == QLatin1String("as is")) {
            QCOMPARE(failure, std::nullopt);
            // Byte for byte what the editor gives it.
            QCOMPARE(QString::fromUtf8(recorded()),
                     QStringLiteral("vorrin2.exe \"") + full + QStringLiteral("\"\n2\n1\n")
                         + QString::fromLatin1(ansiFirstRow) + QStringLiteral("\n"));
        } else if (given == QLatin1String("short form")) {
            QCOMPARE(failure, std::nullopt);
            const QStringList report = QString::fromUtf8(recorded()).split(QLatin1Char('\n'));
            QCOMPARE(report.mid(1), (QStringList{"2", "1", QString::fromLatin1(ansiFirstRow), ""}));
            static const QRegularExpression commandLine(
                QStringLiteral("^vorrin2\\.exe \"([\\x20-\\x7e]+)\"$"));
            const QRegularExpressionMatch match = commandLine.match(report.value(0));
            QVERIFY2(match.hasMatch(), qPrintable(report.value(0)));
            QVERIFY2(match.captured(1) != full && !match.captured(1).contains(QLatin1Char('?')),
                     qPrintable(match.captured(1)));
        } else {
            QVERIFY2(failure, "the game was started");
            QCOMPARE(failure->number, given.toInt());
            QVERIFY2(!failure->description.isEmpty(), qPrintable(failure->text()));
            // Once every Wine program of the prefix has ended, a started game would have
            // left its report.
            wineTool({QStringLiteral("wineserver"), QStringLiteral("--wait")});
            QVERIFY2(!QFile::exists(record()), recorded().constData());
        }
    }

    void levelPathIsOneArgument_data()
    {
        QTest::addColumn<QString>("levelPath");
        QTest::newRow("plain") << "/tmp/level.txt";
        QTest::newRow("blanks and quotes") << "/tmp/my \"best\" 'level' 1.txt";
        QTest::newRow("leading dash") << "-rf level.txt";
        QTest::newRow("shell characters") << "$(touch x); `y` & z | w > v.txt";
    }
    void levelPathIsOneArgument()
    {
        QFETCH(QString, levelPath);
        writeStandIn(folder(QStringLiteral("path/vorrin2.exe")), "game");
        QCOMPARE(StartGame(levelPath, editorFolder()), std::nullopt);
        QCOMPARE(recorded(), "game\n" + levelPath.toUtf8() + '\n');
    }

    void environmentNamesAnotherGame()
    {
        writeStandIn(folder(QStringLiteral("path/vorrin2-wrapper")), "wrapper");
        qputenv("VORRIN_GAME", "vorrin2-wrapper");
        QCOMPARE(gameProgram(), QStringLiteral("vorrin2-wrapper"));
        QCOMPARE(StartGame(QStringLiteral("a b.txt"), editorFolder()), std::nullopt);
        QCOMPARE(recorded(), QByteArray("wrapper\na b.txt\n"));
    }

    // The number of a missing file; the text names the places, all of them looked in.
    void missingGameFails_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("expected");
        QTest::newRow("beside the editor and on the PATH")
            << "@/editor"
            << "2: vorrin2.exe is neither in @/editor (this program's folder) nor on the PATH: "
               "put it there, or set VORRIN_GAME to another program";
        QTest::newRow("no editor's folder known") << ""
                                                  << "2: vorrin2.exe is not on the PATH: put it "
                                                     "there, or set VORRIN_GAME to another program";
    }
    void missingGameFails()
    {
        QFETCH(QString, editor);
        QFETCH(QString, expected);
        const std::optional<Failure> failure
            = StartGame(QStringLiteral("level.txt"), resolved(editor));
        QVERIFY(failure);
        QCOMPARE(failure->text(), resolved(expected));
    }

    void gameThatCannotRunFails()
    {
        // Executable, but not a program the system can run.
        const QString broken = folder(QStringLiteral("broken-game"));
        writeProgram(broken,
                     "\x7f"
                     "ELF garbage",
                     true);
        qputenv("VORRIN_GAME", QFile::encodeName(broken));
        const std::optional<Failure> failure
            = StartGame(QStringLiteral("level.txt"), editorFolder());
        QVERIFY(failure);
        QCOMPARE(failure->number, ENOEXEC);
    }

    // At the process limit the second fork, the one that would become the game, fails;
    // the number must still come back. Root is exempt from the limit, so a child drops to
    // nobody first.
    void failedForkIsReported()
    {
        enum : int { NoLimitFound = 201 };
        qputenv("VORRIN_GAME", "/bin/true");
        const ChildResult result = runInChild({.user = nobody}, [](QByteArray &) {
            // The smallest limit that still allows one process more than there are now.
            rlimit processes;
            if (::getrlimit(RLIMIT_NPROC, &processes) != 0)
                return int(NoLimitFound);
            for (rlim_t limit = 1; limit < 1000; ++limit) {
                processes.rlim_cur = limit;
                if (::setrlimit(RLIMIT_NPROC, &processes) != 0)
                    return int(NoLimitFound);
                const pid_t probe = ::fork();
                if (probe == 0)
                    ::_exit(0);
                if (probe > 0) {
                    ::waitpid(probe, nullptr, 0);
                    const std::optional<Failure> failure
                        = StartGame(QStringLiteral("level.txt"), QString());
                    return failure ? failure->number : 0;
                }
            }
            return int(NoLimitFound);
        });
        const int status = result.status;
        if (status == couldNotSwitchUser)
            QSKIP(
                "cannot switch to the user nobody here (not root, or no setuid in this container)");
        QVERIFY2(status != NoLimitFound, "no process limit left room for one fork");
        QVERIFY2(status != 0, "the start was reported as a success");
        QCOMPARE(status, EAGAIN);
    }

    // The editor ignores SIGXFSZ and may hold descriptors and blocked signals of its own;
    // the game sees none of them.
    void gameStartsClean()
    {
        const QByteArray record = QFile::encodeName(this->record());
        writeProgram(editorFolder() + QStringLiteral("/vorrin2.exe"),
                     // The shell reads its own status with builtins: while it waits for a
                     // child it blocks signals of its own.
                     "#!/bin/sh\n{ while read -r key value; do case $key in SigIgn:|SigBlk:) "
                     "printf '%s %s\\n' \"$key\" \"$value\";; esac; done < /proc/$$/status; "
                     "/bin/ls -l /proc/self/fd; } > '"
                         + record + ".part' && /bin/mv '" + record + ".part' '" + record + "'\n",
                     true);
        const QByteArray markerPath = QFile::encodeName(folder(QStringLiteral("marker")));
        QVERIFY(QFile(QString::fromUtf8(markerPath)).open(QIODevice::WriteOnly));
        const int marker = ::open(markerPath.constData(), O_RDONLY); // inherited on exec
        QVERIFY(marker >= 0);
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        struct sigaction editorXfsz;
        QCOMPARE(::sigaction(SIGXFSZ, &ignore, &editorXfsz), 0);
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGUSR1);
        sigset_t editorMask;
        QCOMPARE(::sigprocmask(SIG_BLOCK, &blocked, &editorMask), 0);

        const std::optional<Failure> failure
            = StartGame(QStringLiteral("level.txt"), editorFolder());

        ::sigprocmask(SIG_SETMASK, &editorMask, nullptr);
        ::sigaction(SIGXFSZ, &editorXfsz, nullptr);
        ::close(marker);
        QCOMPARE(failure, std::nullopt);
        const QList<QByteArray> lines = recorded().split('\n');
        QVERIFY(lines.contains("SigIgn: 0000000000000000"));
        QVERIFY(lines.contains("SigBlk: 0000000000000000"));
        // ls's own listing of /proc/self/fd aside, only 0 to 2 are open.
        static const QRegularExpression entry(QStringLiteral(" (\\d+) -> (.*)$"));
        static const QRegularExpression listing(QStringLiteral("^/proc/\\d+/fd$"));
        QStringList open;
        for (const QByteArray &line : lines) {
            const QRegularExpressionMatch match = entry.match(QString::fromUtf8(line));
            if (match.hasMatch() && !listing.match(match.captured(2)).hasMatch())
                open << match.captured(1);
        }
        QCOMPARE(open, (QStringList{"0", "1", "2"}));
    }
};

QTEST_APPLESS_MAIN(GameStartTest)
#include "tst_gamestart.moc"
