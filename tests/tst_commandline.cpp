// What the program sets up before its window: the argument text it reads at start-up (the
// program's arguments exactly as given, Qt's own options included), the file size signal
// that must not end it during a save, and the one line it gives where there is no display.

#include "editor/argumenttext.h"
#include "filebytes.h"

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

#include <csignal>

using namespace vorrin;

class CommandLineTest : public QObject
{
    Q_OBJECT
private slots:
    void joinedAsGiven_data()
    {
        QTest::addColumn<QByteArrayList>("arguments");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QByteArrayList{} << "";
        QTest::newRow("a path") << QByteArrayList{"level.txt"} << "level.txt";
        QTest::newRow("a path with spaces, given whole")
            << QByteArrayList{"my level.txt"} << "my level.txt";
        QTest::newRow("a path split by the shell")
            << QByteArrayList{"my", "level.txt"} << "my level.txt";
        QTest::newRow("quotes stay") << QByteArrayList{"\"a b.txt\""} << "\"a b.txt\"";
        QTest::newRow("an empty argument") << QByteArrayList{"", "x"} << " x";
        QTest::newRow("Qt's -reverse") << QByteArrayList{"-reverse"} << "-reverse";
        QTest::newRow("Qt's -style with its value")
            << QByteArrayList{"-style", "fusion"} << "-style fusion";
        QTest::newRow("Qt's -platform=") << QByteArrayList{"-platform=x"} << "-platform=x";
        QTest::newRow("UTF-8") << QByteArrayList{"l\xc3\xa4vel.txt"}
                               << QStringLiteral("l\u00e4vel.txt");
    }
    void joinedAsGiven()
    {
        QFETCH(QByteArrayList, arguments);
        QFETCH(QString, text);
        std::vector<const char *> argv{"vorrin-tarvo"};
        for (const QByteArray &argument : arguments)
            argv.push_back(argument.constData());
        QCOMPARE(argumentText(int(argv.size()), argv.data()), text);
    }

    // The real program, started as a user would on a level file whose name Qt would take for
    // its own options. Once it has read the file it stores the path in the setting.
    void theProgramOpensALevelNamedLikeAQtOption_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("-reverse") << QStringList{"-reverse"};
        QTest::newRow("-style fusion") << QStringList{"-style", "fusion"};
        QTest::newRow("-platform nowhere") << QStringList{"-platform", "nowhere"};
    }
    void theProgramOpensALevelNamedLikeAQtOption()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString name = arguments.join(QLatin1Char(' '));
        QVERIFY(writeFileBytes(folder.filePath(name), "WWWWWWWWWWWWWWWWWWWW\r\n"));

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           folder.filePath(QStringLiteral("config")));
        QProcess editor;
        editor.setProcessEnvironment(environment);
        editor.setWorkingDirectory(folder.path());
        editor.setProcessChannelMode(QProcess::ForwardedChannels);
        editor.start(QStringLiteral(VORRIN_TARVO), arguments);
        QVERIFY(editor.waitForStarted());

        const QString settings = folder.filePath(QStringLiteral("config/TarvoVorrin.conf"));
        const auto stored = [&] {
            return QSettings(settings, QSettings::IniFormat)
                .value(QStringLiteral("Filenames/LastEdited"))
                .toString();
        };
        // A safety net only: the editor reads the file before it first shows its window.
        const bool read = QTest::qWaitFor(
            [&] { return !stored().isEmpty() || editor.state() == QProcess::NotRunning; }, 60000);
        const bool running = editor.state() == QProcess::Running;
        editor.terminate();
        editor.waitForFinished();
        QVERIFY(read);
        QVERIFY2(running, "the editor ended by itself");
        QCOMPARE(stored(), name);
    }

    // The running program ignores SIGXFSZ: a save past the file size limit then fails with
    // "27: File too large" in a box instead of ending the program and the unsaved level.
    void theProgramOutlivesTheFileSizeLimit()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.path());
        QProcess editor;
        editor.setProcessEnvironment(environment);
        editor.setProcessChannelMode(QProcess::ForwardedChannels);
        editor.start(QStringLiteral(VORRIN_TARVO), {});
        QVERIFY(editor.waitForStarted());
        const QString status = QStringLiteral("/proc/%1/status").arg(editor.processId());
        const auto ignored = [&] {
            // Gone with the editor, if it has ended.
            for (const QByteArray &line : fileBytes(status).value_or(QByteArray()).split('\n')) {
                if (line.startsWith("SigIgn:"))
                    return line.mid(7).trimmed();
            }
            return QByteArray();
        };
        const quint64 fileSizeBit = quint64(1) << (SIGXFSZ - 1);
        const bool set = QTest::qWaitFor(
            [&] {
                return (ignored().toULongLong(nullptr, 16) & fileSizeBit) != 0
                    || editor.state() == QProcess::NotRunning;
            },
            60000);
        const bool running = editor.state() == QProcess::Running;
        editor.terminate();
        editor.waitForFinished();
        QVERIFY(set);
        QVERIFY2(running, "the editor ended by itself");
    }

    // The real program with no display named and no Qt platform chosen (and nothing from a
    // desktop session that would lead Qt to one) says so in one line, with how to run it, and
    // exits with status 1. Where a display is named but not there, or a platform is chosen,
    // Qt's own lines and end stay.
    void withoutADisplay_data()
    {
        QTest::addColumn<QStringList>("variables"); // set on the bare environment
        QTest::addColumn<bool>("saysSo");
        QTest::newRow("nothing named") << QStringList{} << true;
        QTest::newRow("a display that is not there")
            << QStringList{QStringLiteral("DISPLAY=:4711")} << false;
        QTest::newRow("a platform chosen")
            << QStringList{QStringLiteral("QT_QPA_PLATFORM=xcb")} << false;
    }
    void withoutADisplay()
    {
        QFETCH(QStringList, variables);
        QFETCH(bool, saysSo);
        if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X4711")))
            QSKIP("an X server serves display :4711 here");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name :
             {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
            environment.remove(QLatin1String(name));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.path());
        for (const QString &variable : variables)
            environment.insert(variable.section(QLatin1Char('='), 0, 0),
                               variable.section(QLatin1Char('='), 1));
        QProcess editor;
        editor.setProcessEnvironment(environment);
        editor.setWorkingDirectory(folder.path()); // where Qt's abort may leave a core file
        editor.start(QStringLiteral(VORRIN_TARVO), {});
        QVERIFY(editor.waitForFinished(60000));
        const QString said = QString::fromLocal8Bit(editor.readAllStandardError());
        const QString line = QStringLiteral(
            "vorrin-tarvo: no display: run it in a desktop session (DISPLAY or WAYLAND_DISPLAY "
            "set), or with QT_QPA_PLATFORM=offscreen to run it without one\n");
        if (saysSo) {
            QCOMPARE(said, line);
            QCOMPARE(editor.exitStatus(), QProcess::NormalExit);
            QCOMPARE(editor.exitCode(), 1);
        } else {
            QVERIFY2(said.contains(QStringLiteral("could not connect to display")),
                     qPrintable(said));
            QVERIFY2(!said.contains(QStringLiteral("vorrin-tarvo: no display")), qPrintable(said));
            QCOMPARE(editor.exitStatus(), QProcess::CrashExit);
        }
        QCOMPARE(editor.readAllStandardOutput(), QByteArray());
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
