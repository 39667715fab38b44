// The remembered path in the per-user settings: where it lives, that QSettings and the editor
// read each other's file, and that a settings file or lock that is not what QSettings writes,
// or a volume that stops answering, counts as no setting instead of stopping the editor.

#include "chooser/module1.h"
#include "chooser/settingsfile_unix.h"
#include "deadvolume.h"
#include "failedcalls.h"
#include "filebytes.h"
#include "files/descriptor.h"
#include "inchild.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace vorrin;

namespace {

const auto keptSettings = QByteArrayLiteral("[Filenames]\nLastEdited=kept.lvl\n");
const auto lastEditedKey = QStringLiteral("Filenames/LastEdited");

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
    PlantedLink,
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

    // Every key QSettings finds in the settings file, with its value.
    QVariantMap allSettings() const
    {
        const QSettings settings(settingsFile(), QSettings::IniFormat);
        QVariantMap values;
        for (const QString &key : settings.allKeys())
            values.insert(key, settings.value(key));
        return values;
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

    // Reads, writes and reads again, and says what each gave and how long they took.
    static int readWriteRead(QByteArray &report)
    {
        QElapsedTimer clock;
        clock.start();
        const QString before = readLastEdited();
        const int status = writeLastEdited(QStringLiteral("new.lvl"));
        const QString after = readLastEdited();
        report = (before + QLatin1Char('\n') + QString::number(status) + QLatin1Char('\n') + after
                  + QLatin1Char('\n') + QString::number(clock.elapsed()))
                     .toUtf8();
        return 0;
    }

    // The same in a child that an alarm ends after `seconds`.
    static ChildResult readWriteRead(uid_t user, unsigned seconds)
    {
        return runInChild({.user = user, .seconds = seconds},
                          [](QByteArray &report) { return readWriteRead(report); });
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
        // Not followed: it would give the other user the file it names, to read and replace.
        QTest::newRow("link another user planted in a shared sticky folder")
            << Hostile::PlantedLink << QString();
    }
    void hostileStoreCountsAsNoSetting()
    {
        QFETCH(Hostile, hostile);
        QFETCH(QString, read);
        const QByteArray settings = QFile::encodeName(settingsFile());
        const QByteArray lock = QFile::encodeName(lockFile());
        if (hostile != Hostile::FifoSettings && hostile != Hostile::HugeSettings
            && hostile != Hostile::PlantedLink)
            QVERIFY(writeFileBytes(settingsFile(), keptSettings));
        const QString linkedFile = config->filePath(QStringLiteral("own/TarvoVorrin.conf"));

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
            QVERIFY(writeFileBytes(lockFile(), "1\nvorrin-tarvo\n\n"));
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
        case Hostile::PlantedLink: {
            // The user's own settings elsewhere, and a link to them that someone else put in
            // the config folder, which everyone may write.
            QVERIFY(QDir(config->path()).mkdir(QStringLiteral("own")));
            QVERIFY(writeFileBytes(linkedFile, keptSettings));
            QCOMPARE(::chmod(QFile::encodeName(config->path()).constData(), 01777), 0);
            const QByteArray target = QFile::encodeName(linkedFile);
            const ChildResult planted = runInChild({.user = nobody}, [&](QByteArray &) {
                return ::symlink(target.constData(), settings.constData()) == 0 ? 0 : 1;
            });
            if (planted.status == couldNotSwitchUser)
                QSKIP("cannot plant the link as nobody (not root, or no setuid here)");
            QCOMPARE(planted.status, 0);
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
        if (hostile == Hostile::PlantedLink) {
            QCOMPARE(::lstat(settings.constData(), &after), 0);
            QVERIFY2(S_ISLNK(after.st_mode), "the planted link was replaced");
            QCOMPARE(fileBytes(linkedFile), keptSettings);
        }
    }

    // A FIFO put in the file's place while a write waits for another writer's lock: the
    // write's one open finds it, and the write gives up at once instead of waiting for a
    // writer on the FIFO.
    void fifoSwappedInWhileTheWriteWaits()
    {
        QVERIFY(writeFileBytes(settingsFile(), keptSettings));
        QLockFile held(lockFile());
        QVERIFY(held.tryLock(0));
        // The waiting write reads the lock to see whether it is stale: then it has looked at
        // the settings file, if it looks before it opens.
        const int watch = ::inotify_init1(IN_CLOEXEC);
        QVERIFY(watch >= 0);
        QVERIFY(::inotify_add_watch(watch, QFile::encodeName(lockFile()).constData(), IN_OPEN)
                >= 0);
        const QByteArray settings = QFile::encodeName(settingsFile());
        const QByteArray fifo = settings + ".fifo";
        bool swapped = false;
        std::thread swapper([&] {
            pollfd waiting{watch, POLLIN, 0};
            swapped = ::poll(&waiting, 1, 10000) == 1 && ::mkfifo(fifo.constData(), 0644) == 0
                && ::rename(fifo.constData(), settings.constData()) == 0;
            held.unlock();
        });
        const ChildResult result = runInChild({.seconds = 10}, [](QByteArray &report) {
            report = QByteArray::number(writeLastEdited(QStringLiteral("new.lvl")));
            return 0;
        });
        swapper.join();
        ::close(watch);
        QVERIFY2(swapped, "the write never read the lock");
        QVERIFY2(result.status == 0, "the write still waited on the FIFO after 10 s");
        QCOMPARE(result.report, QByteArray::number(QSettings::AccessError));
        struct stat after;
        QCOMPARE(::lstat(settings.constData(), &after), 0);
        QVERIFY(S_ISFIFO(after.st_mode));
    }

    // A volume that stops answering, under the settings file or the whole config folder: the
    // setting counts as not there within a second, and nothing waits behind the call that is
    // stuck. Nothing here looks at the volume itself: that would wait with the rest.
    void deadVolumeCountsAsNoSetting_data()
    {
        QTest::addColumn<bool>("configOnTheVolume");
        QTest::newRow("the settings file a link into the volume") << false;
        QTest::newRow("XDG_CONFIG_HOME on the volume") << true;
    }
    void deadVolumeCountsAsNoSetting()
    {
        QFETCH(bool, configOnTheVolume);
        ChildBesideADeadVolume child; // ends after the volume, which sets it free
        DeadVolume volume(DeadVolume::Kind::Silent);
        if (!volume.ready())
            QSKIP(qPrintable(volume.whyNot()));
        const QString inVolume = volume.path() + QStringLiteral("/TarvoVorrin.conf");
        if (configOnTheVolume)
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(volume.path()));
        else
            QCOMPARE(::symlink(QFile::encodeName(inVolume).constData(),
                               QFile::encodeName(settingsFile()).constData()),
                     0);
        const ChildResult result
            = child.run(10, [](QByteArray &report) { return readWriteRead(report); });
        QVERIFY2(result.status == 0, "the editor still waited on the settings after 10 s");
        const Outcome outcome = parse(result.report);
        qInfo("read, write, read took %lld ms", outcome.milliseconds);
        QCOMPARE(outcome.readBefore, QString());
        QCOMPARE(outcome.writeStatus, int(QSettings::AccessError));
        QCOMPARE(outcome.readAfter, QString());
    }

    // The path as the editor writes it is what QSettings reads, and the other way round.
    // clang-format off
    void sharesTheFileWithQSettings_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << "/levels/level 1.txt";
        QTest::newRow("blanks at both ends") << "  /levels/spaced.txt  ";
        QTest::newRow("a tab at the end") << "/levels/tabbed.txt\t";
        QTest::newRow("backslashes") << "\\\\server\\share\\level.txt";
        QTest::newRow("a Windows path") << "C:\\Users\\Me\\My Levels\\LVL.TXT";
        QTest::newRow("quotes") << "/levels/\"quoted\" 'level'.txt";
        QTest::newRow("a semicolon") << "/levels/a;b.txt";
        QTest::newRow("an equals sign") << "/levels/a=b.txt";
        QTest::newRow("a comma") << "/levels/a,b.txt";
        QTest::newRow("all in quotes") << "\"a, b; c = d\"";
        QTest::newRow("accented letters") << "/niveaux/été à l'œuvre.txt";
        QTest::newRow("CJK") << "/レベル/关卡 一.txt";
        QTest::newRow("beyond the BMP") << "/levels/😀.txt";
        QTest::newRow("starts with @") << "@home/level.txt";
        QTest::newRow("looks like a stored type") << "@ByteArray(x)";
        QTest::newRow("line breaks and a control character before hex digits")
            << "a\nb\rc\x01" "2f.txt";
        QTest::newRow("a section header inside") << "x\n[General]\nLastEdited=other.txt";
        QTest::newRow("empty") << "";
    }
    // clang-format on
    void sharesTheFileWithQSettings()
    {
        QFETCH(QString, path);
        QCOMPARE(writeLastEdited(path), QSettings::NoError);
        QCOMPARE(QSettings(settingsFile(), QSettings::IniFormat).value(lastEditedKey).toString(),
                 path);
        QCOMPARE(readLastEdited(), path);

        QVERIFY(QFile::remove(settingsFile()));
        {
            QSettings settings(settingsFile(), QSettings::IniFormat);
            settings.setValue(lastEditedKey, path);
            settings.sync();
            QCOMPARE(settings.status(), QSettings::NoError);
        }
        QCOMPARE(readLastEdited(), path);
    }

    // Whatever else the file holds stays: QSettings finds every other key with its value.
    // clang-format off
    void keepsTheRestOfTheFile_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::newRow("no file yet") << QByteArray();
        QTest::newRow("an empty file") << QByteArray("");
        QTest::newRow("other sections, none of ours")
            << QByteArray("[General]\nvolume=7\n\n[Window]\nsize=@Size(640 480)\n");
        QTest::newRow("ours between others, with more keys")
            << QByteArray("[Editor]\ngrid=true\n\n[Filenames]\nBefore=\"x, y\"\n"
                          "LastEdited=old.txt\nAfter=1\n\n[Window]\n"
                          "geometry=@ByteArray(\\x1\\x2)\n");
        QTest::newRow("comments, blanks and a value over two lines")
            << QByteArray("; kept by hand\n  [Filenames] ; ours\n  LastEdited = \"old\\\n"
                          "one.txt\" ; the old one\nOther=2\n");
        QTest::newRow("CRLF line ends, no line end at the end")
            << QByteArray("[Other]\r\nkey=1\r\n[Filenames]\r\nLastEdited=old.txt");
        QTest::newRow("the key indented after a comment")
            << QByteArray("[Filenames]\n; the old one\n  LastEdited=old.txt\nOther=2\n");
        QTest::newRow("the key twice, and a section without a line end")
            << QByteArray("[Filenames]\nLastEdited=a\nLastEdited=b\n[Other]\nkey=x");
        QTest::newRow("a byte-order mark") << QByteArray("\xEF\xBB\xBF[General]\nkey=1\n");
        QTest::newRow("a line that is no key, and a section header left open")
            << QByteArray("stray words\n[Open\nkey=1\n[Filenames]\nLastEdited=old.txt\n");
    }
    // clang-format on
    void keepsTheRestOfTheFile()
    {
        QFETCH(QByteArray, before);
        if (!before.isNull())
            QVERIFY(writeFileBytes(settingsFile(), before));
        QVariantMap expected = allSettings();
        const QString path = QStringLiteral("/levels/new, \"one\".txt");
        expected.insert(lastEditedKey, path);
        QCOMPARE(writeLastEdited(path), QSettings::NoError);
        QCOMPARE(allSettings(), expected);
        QCOMPARE(readLastEdited(), path);
    }

    // QSettings writes an empty list that it was given as a stored variant as no value at all:
    // a file that would lose a value so is left as it was, and the setting is not written.
    // clang-format off
    void keepsAFileThatWouldLoseAValue_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::newRow("an empty list stored as a variant")
            << QByteArray("[Filenames]\nLastEdited=old.txt\n[Other]\nlist=@Variant(\\0\\0\\0\\t\\0\\0\\0\\0\\0)\n");
        QTest::newRow("a stored list that claims four billion values")
            << QByteArray("[Filenames]\nLastEdited=old.txt\n[Other]\nlist=@Variant(\\0\\0\\0\\t\\0\\xff\\xff\\xff\\xf0)\n");
    }
    // clang-format on
    void keepsAFileThatWouldLoseAValue()
    {
        QFETCH(QByteArray, before);
        QVERIFY(writeFileBytes(settingsFile(), before));
        QCOMPARE(writeLastEdited(QStringLiteral("new.lvl")), QSettings::FormatError);
        QCOMPARE(fileBytes(settingsFile()), before);
        QCOMPARE(readLastEdited(), QStringLiteral("old.txt"));
    }

    // A lock that no running program holds is taken over at once: an empty one, left by an
    // editor killed after making it and before writing its process id in it, and one whose
    // editor has ended. An empty one that a running program holds is left alone.
    void lockOfAGoneEditorIsTakenOver_data()
    {
        QTest::addColumn<QString>("lock"); // "empty", "ended" or "held"
        QTest::addColumn<bool>("taken");
        QTest::newRow("empty, left by a killed editor") << "empty" << true;
        QTest::newRow("of an editor that has ended") << "ended" << true;
        QTest::newRow("empty, its maker still running") << "held" << false;
    }
    void lockOfAGoneEditorIsTakenOver()
    {
        QFETCH(QString, lock);
        QFETCH(bool, taken);
        QVERIFY(writeFileBytes(settingsFile(), keptSettings));
        Descriptor holder;
        if (lock == u"ended") {
            const QString name = lockFile();
            const ChildResult ended = runInChild({}, [&name](QByteArray &) -> int {
                // Ends without letting go, as a killed editor does.
                auto *held = new QLockFile(name);
                ::_exit(held->tryLock(0) ? 0 : 1);
            });
            QCOMPARE(ended.status, 0);
        } else {
            QVERIFY(writeFileBytes(lockFile(), QByteArray()));
        }
        if (lock == u"held") {
            holder.reset(::open(QFile::encodeName(lockFile()).constData(), O_RDONLY | O_CLOEXEC));
            QCOMPARE(::flock(holder.get(), LOCK_EX | LOCK_NB), 0);
        }
        QVERIFY(QFile::exists(lockFile()));

        QCOMPARE(writeLastEdited(QStringLiteral("new.lvl")),
                 taken ? QSettings::NoError : QSettings::AccessError);
        QCOMPARE(readLastEdited(), taken ? QStringLiteral("new.lvl") : QStringLiteral("kept.lvl"));
        QCOMPARE(QFile::exists(lockFile()), !taken);
    }

    // A settings file with a second name is written in place, and a new path shorter than the
    // old one leaves the file shorter. Whether that write is made or fails at the flush, every
    // other key is still there, no NUL byte has come in, and both names still show one file.
    void aSecondNameKeepsEveryKey_data()
    {
        QTest::addColumn<bool>("flushFails");
        QTest::newRow("written") << false;
        QTest::newRow("every flush of the file fails") << true;
    }
    void aSecondNameKeepsEveryKey()
    {
        QFETCH(bool, flushFails);
        QVERIFY(writeFileBytes(
            settingsFile(),
            "[Filenames]\nLastEdited=/levels/a folder of long names/the old level.txt\n"
            "\n[Window]\nsize=@Size(640 480)\n\n[Zoo]\nkeeper=on\n"));
        const QString otherName = config->filePath(QStringLiteral("other name.conf"));
        QCOMPARE(::link(QFile::encodeName(settingsFile()).constData(),
                        QFile::encodeName(otherName).constData()),
                 0);
        struct stat file;
        QCOMPARE(::stat(QFile::encodeName(settingsFile()).constData(), &file), 0);
        const QVariantMap before = allSettings();
        QVariantMap written = before;
        const QString path = QStringLiteral("/b.txt");
        written.insert(lastEditedKey, path);

        const QString settings = settingsFile();
        const int status = runWithFailedCalls(
            [&settings, &path] {
                const std::atomic<bool> abandoned{false};
                return int(writeLastEditedNow(settings, path, abandoned));
            },
            [&](const SystemCall &call) -> long {
                if (!flushFails || (call.number != SYS_fsync && call.number != SYS_fdatasync))
                    return 0;
                const QByteArray open = "/proc/" + QByteArray::number(call.child) + "/fd/"
                    + QByteArray::number(call.firstArgument);
                struct stat flushed;
                return ::stat(open.constData(), &flushed) == 0 && flushed.st_ino == file.st_ino
                        && flushed.st_dev == file.st_dev
                    ? -EIO
                    : 0;
            });
        if (status == noCallsFailed)
            QSKIP("system calls are made to fail on x86-64 only");
        if (status == untracedChild)
            QSKIP("cannot trace a child here (ptrace is refused)");

        QCOMPARE(status, int(flushFails ? QSettings::AccessError : QSettings::NoError));
        const std::optional<QByteArray> after = fileBytes(settingsFile());
        QVERIFY2(after, "the settings file cannot be read");
        QVERIFY2(!after->contains('\0'), after->toPercentEncoding(" /[]=\n").constData());
        const QVariantMap now = allSettings();
        if (flushFails)
            QVERIFY2(now == before || now == written, "a key was lost");
        else
            QCOMPARE(now, written);
        QCOMPARE(fileBytes(otherName), after);
    }
};

QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_settings.moc"
