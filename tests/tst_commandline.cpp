// What the program sets up before its window: the argument text it reads at start-up (the
// program's arguments exactly as given, Qt's own options included), and the file size signal
// that must not end it during a save.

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
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
