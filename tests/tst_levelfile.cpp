// Writing level files: the bytes, the atomic replacement, and the failures that must leave
// the level on disk as it was.

#include "levelfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace vorrin;

static const QByteArray newLevel = QByteArray(20, 'W') + "\r\n" + QByteArray(308, 'P').append("\r\n");
static const QByteArray oldLevel = QByteArray(330, 'O');

class LevelFileTest : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;

    QString path(const QString &name) const { return folder.filePath(name); }

    static QByteArray contents(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

    static void put(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }

    // Names in the folder other than the ones expected: a temporary file left behind.
    QStringList entries() const
    {
        return QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                             | QDir::NoDotAndDotDot);
    }

private slots:
    void init()
    {
        QDir(folder.path()).removeRecursively();
        QDir().mkpath(folder.path());
    }

    void writesExactlyTheLevelText_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("new file") << false;
        QTest::newRow("replaces an existing file without asking") << true;
    }
    void writesExactlyTheLevelText()
    {
        QFETCH(bool, existing);
        const QString target = path(QStringLiteral("level 1 'quoted' \"äö\".txt"));
        if (existing)
            put(target, oldLevel + oldLevel);
        QCOMPARE(WriteLevelFile(target, newLevel), std::nullopt);
        QCOMPARE(contents(target), newLevel);
        QCOMPARE(entries(), QStringList{QFileInfo(target).fileName()});
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("number");
        QTest::newRow("folder that does not exist") << "missing folder" << ENOENT;
        QTest::newRow("a folder as target") << "folder" << EISDIR;
        QTest::newRow("read-only file") << "read-only" << EACCES;
        QTest::newRow("empty path") << "empty" << ENOENT;
#ifdef Q_OS_UNIX
        QTest::newRow("FIFO") << "fifo" << EINVAL;
        QTest::newRow("device") << "device" << EINVAL;
#endif
    }
    void refusals()
    {
        QFETCH(QString, kind);
        QFETCH(int, number);
        QString target;
        if (kind == QLatin1String("missing folder"))
            target = path(QStringLiteral("no such folder/level.txt"));
        else if (kind == QLatin1String("folder")) {
            target = path(QStringLiteral("levels"));
            QDir().mkpath(target);
        } else if (kind == QLatin1String("read-only")) {
            target = path(QStringLiteral("locked.txt"));
            put(target, oldLevel);
            QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        }
#ifdef Q_OS_UNIX
        else if (kind == QLatin1String("fifo")) {
            target = path(QStringLiteral("fifo"));
            QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
        } else if (kind == QLatin1String("device"))
            target = QStringLiteral("/dev/null");
#endif
        const QStringList before = entries();
        const std::optional<Failure> failure = WriteLevelFile(target, newLevel);
        QVERIFY(failure);
        QCOMPARE(failure->number, number);
        QCOMPARE(entries(), before);
        if (kind == QLatin1String("read-only"))
            QCOMPARE(contents(target), oldLevel);
    }

#ifdef Q_OS_UNIX
    void keepsPermissions()
    {
        const QString target = path(QStringLiteral("shared.txt"));
        put(target, oldLevel);
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0640), 0);
        QCOMPARE(WriteLevelFile(target, newLevel), std::nullopt);
        struct stat info;
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &info), 0);
        QCOMPARE(info.st_mode & 07777, mode_t(0640));
    }

    void writesThroughASymbolicLink()
    {
        QDir().mkpath(path(QStringLiteral("real")));
        const QString real = path(QStringLiteral("real/level.txt"));
        put(real, oldLevel);
        const QString link = path(QStringLiteral("link.txt"));
        QVERIFY(QFile::link(QStringLiteral("real/level.txt"), link));
        QCOMPARE(WriteLevelFile(link, newLevel), std::nullopt);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(contents(real), newLevel);
    }

    // A write that the file size limit stops part-way leaves the old level whole.
    void fileSizeLimitLeavesTheOldLevel()
    {
        const QString target = path(QStringLiteral("full.txt"));
        put(target, oldLevel);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{100, 100};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            const std::optional<Failure> failure = WriteLevelFile(target, newLevel);
            ::_exit(failure ? failure->number : 0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), EFBIG);
        QCOMPARE(contents(target), oldLevel);
        QCOMPARE(entries(), QStringList{QStringLiteral("full.txt")});
    }
#endif
};

QTEST_APPLESS_MAIN(LevelFileTest)
#include "tst_levelfile.moc"
