// Starting the game: found on PATH (or named by VORRIN_GAME), the level path as exactly one
// argument, and the failure when no game can be found.

#include "gamestart.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cerrno>

using namespace vorrin;

class GameStartTest : public QObject
{
    Q_OBJECT

    QTemporaryDir bin;
    QByteArray originalPath = qgetenv("PATH");

    QString record() const { return bin.filePath(QStringLiteral("arguments")); }

    // A stand-in game that writes its arguments, one per line, then a marker line.
    void installStandIn(const QString &name)
    {
        const QString script = bin.filePath(name);
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
                   + QFile::encodeName(record()) + ".part\"\nmv \""
                   + QFile::encodeName(record()) + ".part\" \""
                   + QFile::encodeName(record()) + "\"\n");
        file.close();
        QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
    }

    // The stand-in runs on its own; wait for what it wrote.
    QByteArray recordedArguments()
    {
        QDeadlineTimer deadline(10000);
        while (!QFile::exists(record()) && !deadline.hasExpired())
            QThread::msleep(10);
        QFile file(record());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void init()
    {
        QFile::remove(record());
        qputenv("PATH", QFile::encodeName(bin.path()) + ':' + originalPath);
        qunsetenv("VORRIN_GAME");
    }
    void cleanupTestCase() { qputenv("PATH", originalPath); }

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
        installStandIn(QStringLiteral("vorrin2.exe"));
        QCOMPARE(StartGame(levelPath), std::nullopt);
        QCOMPARE(recordedArguments(), levelPath.toUtf8() + '\n');
    }

    void environmentNamesAnotherGame()
    {
        installStandIn(QStringLiteral("vorrin2-wrapper"));
        qputenv("VORRIN_GAME", "vorrin2-wrapper");
        QCOMPARE(gameProgram(), QStringLiteral("vorrin2-wrapper"));
        QCOMPARE(StartGame(QStringLiteral("a b.txt")), std::nullopt);
        QCOMPARE(recordedArguments(), QByteArray("a b.txt\n"));
    }

    void missingGameFails()
    {
        qputenv("PATH", QFile::encodeName(bin.path()));
        QFile::remove(bin.filePath(QStringLiteral("vorrin2.exe")));
        const std::optional<Failure> failure = StartGame(QStringLiteral("level.txt"));
        QVERIFY(failure);
        QCOMPARE(failure->text(), QStringLiteral("2: No such file or directory"));
    }

    void gameThatCannotRunFails()
    {
        // Executable, but not a program the system can run.
        const QString broken = bin.filePath(QStringLiteral("broken-game"));
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\x7f" "ELF garbage");
        file.close();
        QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
        qputenv("VORRIN_GAME", QFile::encodeName(broken));
        const std::optional<Failure> failure = StartGame(QStringLiteral("level.txt"));
        QVERIFY(failure);
        QCOMPARE(failure->number, ENOEXEC);
    }
};

QTEST_APPLESS_MAIN(GameStartTest)
#include "tst_gamestart.moc"
