// The volume the other tests and the benchmark mount (deadvolume.h): the working kinds keep
// what is written to them, the slow one answers no sooner than its delay, the stoppable one
// leaves whatever asks it waiting until the fixture ends, and the count of requests follows
// what the kernel asks.

#include "deadvolume.h"
#include "inchild.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace vorrin;
using namespace std::chrono_literals;

namespace {

QByteArray nameOf(const DeadVolume &volume, const char *file)
{
    return QFile::encodeName(volume.path()) + '/' + file;
}

bool writeFile(const QByteArray &path, const QByteArray &bytes)
{
    const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    const bool written = file >= 0
        && ::write(file, bytes.constData(), size_t(bytes.size())) == bytes.size()
        && ::fsync(file) == 0;
    return file >= 0 && ::close(file) == 0 && written;
}

QByteArray bytesOf(const QByteArray &path)
{
    QFile file(QFile::decodeName(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot read)");
}

QStringList namesIn(const DeadVolume &volume)
{
    return QDir(volume.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

// A body for a child: 0 when reading the file failed, as it must once its volume has gone.
int readFails(const QByteArray &path, QByteArray &report)
{
    const int file = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    char byte;
    const bool read = file >= 0 && ::read(file, &byte, 1) == 1;
    report = read ? "read" : QByteArray::number(errno);
    return read ? 1 : 0;
}

} // namespace

class TestDeadVolume : public QObject
{
    Q_OBJECT

private slots:
    // Everything the save code and the chooser ask of a volume, on each working kind.
    void workingKindsKeepWhatIsWritten_data()
    {
        QTest::addColumn<DeadVolume::Kind>("kind");
        QTest::addColumn<int>("delay");
        QTest::newRow("slow, no delay") << DeadVolume::Kind::Slow << 0;
        QTest::newRow("slow, 10 ms") << DeadVolume::Kind::Slow << 10;
        QTest::newRow("stoppable") << DeadVolume::Kind::Stoppable << 0;
    }
    void workingKindsKeepWhatIsWritten()
    {
        QFETCH(DeadVolume::Kind, kind);
        QFETCH(int, delay);
        DeadVolume volume(kind, std::chrono::milliseconds(delay));
        if (!volume.ready())
            QSKIP(qPrintable(volume.whyNot()));
        const QByteArray level = nameOf(volume, "level.txt");
        const QByteArray other = nameOf(volume, "other.txt");
        const QByteArray link = nameOf(volume, "link.txt");

        QVERIFY(writeFile(level, "first"));
        QVERIFY(!writeFile(level, "again")); // O_EXCL: it is there
        QCOMPARE(bytesOf(level), QByteArray("first"));
        QVERIFY(writeFile(other, "second"));
        QCOMPARE(::renameat2(AT_FDCWD, other.constData(), AT_FDCWD, level.constData(),
                             RENAME_NOREPLACE),
                 -1);
        QCOMPARE(errno, EEXIST);
        QCOMPARE(::rename(other.constData(), level.constData()), 0);
        QCOMPARE(bytesOf(level), QByteArray("second"));
        QCOMPARE(namesIn(volume), QStringList{QStringLiteral("level.txt")});

        QCOMPARE(::link(level.constData(), link.constData()), 0);
        struct stat attributes;
        QCOMPARE(::stat(level.constData(), &attributes), 0);
        QCOMPARE(attributes.st_nlink, nlink_t(2));
        QCOMPARE(::unlink(link.constData()), 0);
        QCOMPARE(::stat(level.constData(), &attributes), 0);
        QCOMPARE(attributes.st_nlink, nlink_t(1));

        QCOMPARE(::setxattr(level.constData(), "user.xdg.origin.url", "here", 4, 0), 0);
        char value[16] = {};
        QCOMPARE(::getxattr(level.constData(), "user.xdg.origin.url", value, sizeof value), 4);
        QCOMPARE(QByteArray(value), QByteArray("here"));
        char names[64] = {};
        QCOMPARE(::listxattr(level.constData(), names, sizeof names),
                 ssize_t(sizeof "user.xdg.origin.url"));
        QCOMPARE(::removexattr(level.constData(), "user.xdg.origin.url"), 0);
        QCOMPARE(::getxattr(level.constData(), "user.xdg.origin.url", value, sizeof value), -1);
        QCOMPARE(errno, ENODATA);

        QCOMPARE(::truncate(level.constData(), 3), 0);
        QCOMPARE(bytesOf(level), QByteArray("sec"));
        const int file = ::open(level.constData(), O_WRONLY | O_CLOEXEC);
        QVERIFY(file >= 0);
        const bool allocated = ::fallocate(file, 0, 0, 4096) == 0;
        ::close(file);
        QVERIFY(allocated);
        QCOMPARE(::stat(level.constData(), &attributes), 0);
        QCOMPARE(attributes.st_size, off_t(4096));
        QCOMPARE(bytesOf(level).left(4), QByteArray("sec\0", 4));

        QCOMPARE(::mkdir(nameOf(volume, "folder").constData(), 0755), 0);
        QCOMPARE(namesIn(volume),
                 (QStringList{QStringLiteral("folder"), QStringLiteral("level.txt")}));
        QCOMPARE(::rmdir(nameOf(volume, "folder").constData()), 0);
        struct statvfs space;
        QCOMPARE(::statvfs(QFile::encodeName(volume.path()).constData(), &space), 0);
        QVERIFY(space.f_bavail > 0);
    }

    // The kernel checks another user's rights against the owners and modes the volume gives.
    void otherUsersHaveTheirOwnRights()
    {
        DeadVolume volume(DeadVolume::Kind::Slow);
        if (!volume.ready())
            QSKIP(qPrintable(volume.whyNot()));
        const QByteArray theirs = nameOf(volume, "theirs");
        QCOMPARE(::mkdir(theirs.constData(), 0755), 0);
        QCOMPARE(::chown(theirs.constData(), nobody, nobody), 0);
        const QByteArray root = QFile::encodeName(volume.path());
        const ChildResult result = runInChild({nobody, 0, 10}, [&](QByteArray &report) {
            const bool refused = !writeFile(root + "/mine.txt", "no") && errno == EACCES;
            const bool written = writeFile(theirs + "/mine.txt", "yes");
            report = bytesOf(theirs + "/mine.txt");
            return refused && written ? 0 : 1;
        });
        if (result.status == couldNotSwitchUser)
            QSKIP("cannot become nobody");
        QCOMPARE(result.report, QByteArray("yes"));
        QCOMPARE(result.status, 0);
        struct stat attributes;
        QCOMPARE(::stat((theirs + "/mine.txt").constData(), &attributes), 0);
        QCOMPARE(attributes.st_uid, nobody);
    }

    void slowKindAnswersAfterItsDelay()
    {
        constexpr auto delay = 200ms;
        DeadVolume volume(DeadVolume::Kind::Slow, delay);
        if (!volume.ready())
            QSKIP(qPrintable(volume.whyNot()));
        QVERIFY(writeFile(nameOf(volume, "level.txt"), "slow"));
        QCOMPARE(bytesOf(nameOf(volume, "level.txt")), QByteArray("slow"));
        // A missing name is never kept, so each look at it is one request.
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!QFileInfo::exists(volume.path() + QStringLiteral("/missing.txt")));
        QCOMPARE_GE(clock.elapsed(), qint64(delay.count()));
    }

    // What asks a volume that does not answer waits in the kernel until the fixture ends, and
    // is then set free. The stoppable kind answers until it is stopped.
    void askersWaitUntilTheVolumeEnds_data()
    {
        QTest::addColumn<DeadVolume::Kind>("kind");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("silent, at the root") << DeadVolume::Kind::Silent << QByteArray("level.txt");
        QTest::newRow("no listing, its folder") << DeadVolume::Kind::NoList << QByteArray("share");
        QTest::newRow("stopped") << DeadVolume::Kind::Stoppable << QByteArray("level.txt");
    }
    void askersWaitUntilTheVolumeEnds()
    {
        QFETCH(DeadVolume::Kind, kind);
        QFETCH(QByteArray, file);
        ChildBesideADeadVolume child; // outlives the volume, which sets it free
        {
            DeadVolume volume(kind);
            if (!volume.ready())
                QSKIP(qPrintable(volume.whyNot()));
            const QByteArray path = nameOf(volume, file.constData());
            if (kind == DeadVolume::Kind::Stoppable) {
                QVERIFY(writeFile(path, "before"));
                QCOMPARE(bytesOf(path), QByteArray("before"));
                QVERIFY(volume.stop());
            }
            child.start([&](QByteArray &report) { return readFails(path, report); });
            const ChildResult waiting = child.result(2);
            QVERIFY2(waiting.status == -1, waiting.report.constData());
        }
        const ChildResult freed = child.result(10);
        QVERIFY2(freed.status == 0, freed.report.constData());
    }

    void countFollowsWhatTheKernelAsks()
    {
        DeadVolume volume(DeadVolume::Kind::Slow);
        if (!volume.ready())
            QSKIP(qPrintable(volume.whyNot()));
        QCOMPARE(volume.requests().total(), 0); // the mount's own questions are not counted
        const QByteArray level = nameOf(volume, "level.txt");
        QVERIFY(writeFile(level, "counted"));
        const VolumeRequests written = volume.requests();
        QVERIFY(written.known);
        QCOMPARE(written.of("CREATE"), 1);
        QCOMPARE(written.of("WRITE"), 1);
        QCOMPARE(written.of("FSYNC"), 1);
        QCOMPARE(written.of("RELEASE"), 1); // sent as close() returns, counted all the same

        // Making and writing the file leaves its attributes and its folder's to be asked
        // again; then they are kept.
        struct stat attributes;
        const auto look = [&] { QCOMPARE(::stat(level.constData(), &attributes), 0); };
        const VolumeRequests first = volume.requestsOf(look);
        QCOMPARE(first.byOperation.keys(), QList<QByteArray>{"GETATTR"});
        QVERIFY2(first.total() <= 2, qPrintable(first.text()));
        QCOMPARE(volume.requestsOf(look).total(), 0);
        DeadVolume::letCacheRunOut();
        const VolumeRequests looked = volume.requestsOf(look);
        QCOMPARE(looked.of("LOOKUP"), 1);
        QVERIFY2(looked.total() <= 2, qPrintable(looked.text())); // and the root's attributes
    }
};

QTEST_GUILESS_MAIN(TestDeadVolume)
#include "tst_deadvolume.moc"
