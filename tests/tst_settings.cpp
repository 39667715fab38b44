// The remembered path in the per-user settings: where it lives, and that a settings file or
// lock that is not what QSettings writes counts as no setting instead of stopping the editor.

#include "chooser/module1.h"
#include "inchild.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vorrin;

namespace {

const auto keptSettings = QByteArrayLiteral("[Filenames]\nLastEdited=kept.lvl\n");

} // namespace

// What a settings file or its lock is made into before the editor reads and writes the setting.
enum class Hostile {
    FifoSettings,
    HugeSettings,
    FolderLock,
    FifoLock,
    HeldLock,
    UnreadableLock,
    UnreadableFutureLock,
};

struct Outcome {
    QString readBefore;
    int writeStatus = -1;
    QString readAfter;
    qint64 milliseconds = -1;
};

class SettingsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> config;

    QString settingsFile() const { return config->filePath(QStringLiteral("TarvoVorrin.conf")); }
    QString lockFile() const { return settingsFile() + QStringLiteral(".lock"); }

    static bool writeBytes(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    // A comment line padded with a hole to 100 MiB, then the setting: QSettings reads it all.
    bool writeHugeSettings() const
    {
        const qint64 size = 100 * 1024 * 1024;
        const QByteArray tail = "\n" + keptSettings;
        const int fd = ::open(QFile::encodeName(settingsFile()).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const bool written = fd >= 0 && ::pwrite(fd, ";", 1, 0) == 1
            && ::pwrite(fd, tail.constData(), size_t(tail.size()), size - tail.size())
                == tail.size();
        return ::close(fd) == 0 && written;
    }

    // Reads, writes and reads again in a child that an alarm ends after `seconds`.
    static ChildResult readWriteRead(uid_t user, unsigned seconds)
    {
        return runInChild({.user = user, .seconds = seconds}, [](QByteArray &report) {
            QElapsedTimer clock;
            clock.start();
            const QString before = readLastEdited();
            const int status = writeLastEdited(QStringLiteral("new.lvl"));
            const QString after = readLastEdited();
            report = (before + QLatin1Char('\n') + QString::number(status) + QLatin1Char('\n')
                      + after + QLatin1Char('\n') + QString::number(clock.elapsed()))
                         .toUtf8();
            return 0;
        });
    }

    static Outcome parse(const QByteArray &report)
    {
        const QList<QByteArray> parts = report.split('\n');
        if (parts.size() != 4)
            return {};
        return {QString::fromUtf8(parts[0]), parts[1].toInt(), QString::fromUtf8(parts[2]),
                parts[3].toLongLong()};
    }

private slots:
    void init()
    {
        config = std::make_unique<QTemporaryDir>();
        QVERIFY(config->isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config->path()));
    }

    void cleanup() { config.reset(); }

    void storedWhereTheReadmeSays()
    {
        const QString path = QStringLiteral("/levels/a level, \"quoted\" \u00e9.txt");
        QCOMPARE(readLastEdited(), QString());
        QCOMPARE(writeLastEdited(path), QSettings::NoError);
        QCOMPARE(readLastEdited(), path);
        QCOMPARE(QSettings(settingsFile(), QSettings::IniFormat)
                     .value(QStringLiteral("Filenames/LastEdited")),
                 QVariant(path));
        QVERIFY2(!QFile::exists(lockFile()), "the lock is left behind");
    }

    void missingConfigFolderIsMade()
    {
        const QString nested = config->filePath(QStringLiteral("not/yet"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(nested));
        QCOMPARE(writeLastEdited(QStringLiteral("a.lvl")), QSettings::NoError);
        QCOMPARE(readLastEdited(), QStringLiteral("a.lvl"));
        QVERIFY(QFile::exists(nested + QStringLiteral("/TarvoVorrin.conf")));
    }

    void hostileStoreCountsAsNoSetting_data()
    {
        QTest::addColumn<Hostile>("hostile");
        QTest::addColumn<QString>("read"); // what both reads give
        QTest::newRow("settings file is a FIFO") << Hostile::FifoSettings << QString();
        QTest::newRow("settings file of 100 MiB") << Hostile::HugeSettings << QString();
        // Reading takes no lock, so the setting itself still reads.
        QTest::newRow("lock is a folder") << Hostile::FolderLock << "kept.lvl";
        QTest::newRow("lock is a FIFO") << Hostile::FifoLock << "kept.lvl";
        QTest::newRow("lock held by a running program") << Hostile::HeldLock << "kept.lvl";
        QTest::newRow("fresh lock the user cannot read") << Hostile::UnreadableLock << "kept.lvl";
        QTest::newRow("unreadable lock dated in the future")
            << Hostile::UnreadableFutureLock << "kept.lvl";
    }
    void hostileStoreCountsAsNoSetting()
    {
        QFETCH(Hostile, hostile);
        QFETCH(QString, read);
        const QByteArray settings = QFile::encodeName(settingsFile());
        const QByteArray lock = QFile::encodeName(lockFile());
        if (hostile != Hostile::FifoSettings && hostile != Hostile::HugeSettings)
            QVERIFY(writeBytes(settingsFile(), keptSettings));

        QLockFile heldLock(lockFile());
        uid_t user = 0;
        switch (hostile) {
        case Hostile::FifoSettings:
            QCOMPARE(::mkfifo(settings.constData(), 0644), 0);
            break;
        case Hostile::HugeSettings:
            QVERIFY(writeHugeSettings());
            break;
        case Hostile::FolderLock:
            QVERIFY(QDir().mkdir(lockFile()));
            break;
        case Hostile::FifoLock:
            QCOMPARE(::mkfifo(lock.constData(), 0644), 0);
            break;
        case Hostile::HeldLock:
            QVERIFY(heldLock.tryLock(0)); // this test program holds it, and is running
            break;
        case Hostile::UnreadableLock:
        case Hostile::UnreadableFutureLock: {
            QVERIFY(writeBytes(lockFile(), "1\nvorrin-tarvo\n\n"));
            QCOMPARE(::chmod(lock.constData(), 0), 0);
            if (hostile == Hostile::UnreadableFutureLock) {
                const timespec inAnHour[2]
                    = {{::time(nullptr) + 3600, 0}, {::time(nullptr) + 3600, 0}};
                QCOMPARE(::utimensat(AT_FDCWD, lock.constData(), inAnHour, 0), 0);
            }
            // Root reads any file: the child is someone else, free to use the folder and
            // to write the settings, so that only the lock stands in its way.
            if (::geteuid() == 0) {
                user = nobody;
                QCOMPARE(::chmod(QFile::encodeName(config->path()).constData(), 0777), 0);
                QCOMPARE(::chmod(settings.constData(), 0666), 0);
            }
            break;
        }
        }
        struct stat before;
        QCOMPARE(::stat(settings.constData(), &before), 0);

        const ChildResult result = readWriteRead(user, 10);
        if (result.status == couldNotSwitchUser)
            QSKIP("cannot run the child as nobody");
        QVERIFY2(result.status == 0, "the editor still waited on the settings after 10 s");
        const Outcome outcome = parse(result.report);
        qInfo("read, write, read took %lld ms", outcome.milliseconds);
        QCOMPARE(outcome.readBefore, read);
        QCOMPARE(outcome.writeStatus, int(QSettings::AccessError));
        QCOMPARE(outcome.readAfter, read);

        // The write left the settings file as it was.
        struct stat after;
        QCOMPARE(::stat(settings.constData(), &after), 0);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_size, before.st_size);
        QCOMPARE(after.st_ino, before.st_ino);
    }
};

QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_settings.moc"
