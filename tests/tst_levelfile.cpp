// Writing level files: the bytes; which way a save takes (a new file renamed over the old one,
// or a write in place); and, after every case, the old file's bytes, owner, mode, names and
// ACL as they should be, with nothing left behind. Other users are played by a child that
// drops to nobody, a full disk by a small tmpfs, each where this machine allows it.

#include "files/levelfile.h"
#include "inchild.h"
#include "nativefile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace vorrin;

static const QByteArray newLevel = QByteArray(20, 'W') + "\r\n" + QByteArray(308, 'P').append("\r\n");
static const QByteArray oldLevel = QByteArray(330, 'O');

static const char aclName[] = "system.posix_acl_access";
static const char attributeName[] = "user.vorrin.note";

static QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

static QByteArray attribute(const QString &path, const char *name)
{
    char value[1024];
    const ssize_t size = ::getxattr(native(path).constData(), name, value, sizeof value);
    return size < 0 ? QByteArray() : QByteArray(value, size);
}

// An ACL that also lets nobody read and write: the kernel's binary form of
// "u::rw-,u:nobody:rw-,g::r--,m::rw-,o::r--".
static QByteArray aclWithNobody()
{
    struct Entry {
        quint16 tag, permissions;
        quint32 id;
    };
    const quint32 version = 2, none = quint32(-1);
    const Entry entries[] = {{0x01, 6, none}, {0x02, 6, nobody}, {0x04, 4, none},
                             {0x10, 6, none}, {0x20, 4, none}};
    return QByteArray(reinterpret_cast<const char *>(&version), sizeof version)
        + QByteArray(reinterpret_cast<const char *>(entries), sizeof entries);
}

// All that a save must keep of the file it saves to, and its bytes.
struct Snapshot {
    QByteArray bytes;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    nlink_t links = 0;
    ino_t inode = 0;
    QByteArray acl;
    QByteArray note;

    static std::optional<Snapshot> of(const QString &path)
    {
        struct stat info;
        if (::stat(native(path).constData(), &info) != 0)
            return std::nullopt;
        QFile file(path);
        Snapshot s;
        s.bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
        s.owner = info.st_uid;
        s.group = info.st_gid;
        s.mode = info.st_mode & 07777;
        s.links = info.st_nlink;
        s.inode = info.st_ino;
        s.acl = attribute(path, aclName);
        s.note = attribute(path, attributeName);
        return s;
    }
};

// Saves as another user and under a file size limit where asked. The failure's number, 0 for
// none.
static int saveInChild(const QString &target, const QByteArray &text, uid_t user, rlim_t limit)
{
    return runInChild({.user = user, .fileSize = limit}, [&](QByteArray &) {
        const std::optional<Failure> failure = WriteLevelFile(target, text);
        return failure ? failure->number : 0;
    }).status;
}

// Sets a kernel setting for as long as it lives, and puts the old value back.
class KernelSetting
{
public:
    KernelSetting(const char *path, const QByteArray &value) : path(QString::fromLatin1(path))
    {
        QFile current(this->path);
        if (current.open(QIODevice::ReadOnly))
            old = current.readAll().trimmed();
        changed = !old.isEmpty() && write(value);
    }
    ~KernelSetting()
    {
        if (changed)
            write(old);
    }
    bool isSet() const { return changed; }

private:
    bool write(const QByteArray &value) const
    {
        QFile setting(path);
        return setting.open(QIODevice::WriteOnly) && setting.write(value + '\n') > 0
            && setting.flush();
    }

    QString path;
    QByteArray old;
    bool changed = false;
};

class LevelFileTest : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;
    QString smallDisk; // a mounted tmpfs, while a case uses one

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

    // Every name under the test folder, hidden ones and those in subfolders included.
    QStringList entries() const
    {
        QStringList names;
        QDirIterator it(folder.path(), QDir::AllEntries | QDir::Hidden | QDir::System
                                           | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            names.append(it.next());
        names.sort();
        return names;
    }

    // A tmpfs of 64 KiB with every page taken by a filler file, so that any new page fails.
    bool mountFullDisk(const QString &at)
    {
        QDir().mkpath(at);
        if (::mount("tmpfs", native(at).constData(), "tmpfs", 0, "size=64k,mode=0755") != 0)
            return false;
        smallDisk = at;
        return true;
    }
    void fillDisk()
    {
        QFile filler(smallDisk + QStringLiteral("/filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray page(4096, 'f');
        while (filler.write(page) == page.size()) { }
    }

    struct Case {
        QString target;  // the path given to the save
        QString watched; // the file that must keep what it was
        QByteArray text = newLevel;
    };

    // Lays out the files of one case; `skip` says why this machine cannot make it.
    void arrange(const QString &kind, Case &c, QString &skip)
    {
        c.target = c.watched = path(QStringLiteral("level.txt"));
        if (kind == QLatin1String("new file"))
            return;
        if (kind == QLatin1String("255-byte name, new") || kind == QLatin1String("255-byte name")) {
            c.target = c.watched = path(QString(251, QLatin1Char('n')) + QStringLiteral(".txt"));
            if (kind == QLatin1String("255-byte name"))
                put(c.target, oldLevel);
            return;
        }
        if (kind == QLatin1String("link to a missing file")) {
            c.watched = path(QStringLiteral("real.txt"));
            QVERIFY2(QFile::link(QStringLiteral("real.txt"), c.target), "link");
            return;
        }
        if (kind == QLatin1String("in a sticky folder, a link planted by nobody")) {
            c.watched = path(QStringLiteral("victim.txt"));
            put(c.watched, oldLevel);
            QDir().mkpath(path(QStringLiteral("sticky")));
            ::chmod(native(path(QStringLiteral("sticky"))).constData(), 01777);
            c.target = path(QStringLiteral("sticky/level.txt"));
            QVERIFY(QFile::link(c.watched, c.target));
            QCOMPARE(::lchown(native(c.target).constData(), nobody, nobody), 0);
            return;
        }
        if (kind.startsWith(QLatin1String("full disk"))) {
            if (!mountFullDisk(path(QStringLiteral("small")))) {
                skip = QStringLiteral("cannot mount a small tmpfs here (%1)")
                           .arg(QString::fromLocal8Bit(std::strerror(errno)));
                return;
            }
            c.target = c.watched = smallDisk + QStringLiteral("/level.txt");
            const bool inPlace = kind.endsWith(QLatin1String("in place"));
            put(c.target, inPlace ? QByteArray("old level") : oldLevel);
            if (inPlace) {
                QCOMPARE(::link(native(c.target).constData(),
                                native(smallDisk + QStringLiteral("/other name.txt")).constData()),
                         0);
                c.text = QByteArray(8192, 'P'); // more pages than the old level's one
            }
            fillDisk();
            return;
        }

        const bool shortFile = kind == QLatin1String("short file, size limit, in place");
        put(c.target, shortFile ? QByteArray("old level") : oldLevel);
        const QByteArray target = native(c.target);
        if (kind == QLatin1String("mode 0640")) {
            ::chmod(target.constData(), 0640);
        } else if (kind == QLatin1String("hard link") || kind.endsWith(QLatin1String("in place"))) {
            const QByteArray other = native(path(QStringLiteral("other name.txt")));
            QCOMPARE(::link(target.constData(), other.constData()), 0);
        } else if (kind == QLatin1String("ACL entry for nobody")) {
            const QByteArray acl = aclWithNobody();
            if (::setxattr(target.constData(), aclName, acl.constData(), size_t(acl.size()), 0))
                skip = QStringLiteral("no ACLs on this file system");
        } else if (kind == QLatin1String("user attribute")) {
            if (::setxattr(target.constData(), attributeName, "kept", 4, 0) != 0)
                skip = QStringLiteral("no user attributes on this file system");
        } else if (kind == QLatin1String("root's file in a group folder, saved by nobody")) {
            const QByteArray shared = native(path(QStringLiteral("team")));
            QDir().mkpath(path(QStringLiteral("team")));
            QCOMPARE(::chown(shared.constData(), 0, nobody), 0);
            ::chmod(shared.constData(), 02775);
            c.target = c.watched = path(QStringLiteral("team/level.txt"));
            QVERIFY(QFile::rename(path(QStringLiteral("level.txt")), c.target));
            QCOMPARE(::chown(native(c.target).constData(), 0, nobody), 0);
            ::chmod(native(c.target).constData(), 0664);
        } else if (kind == QLatin1String("nobody's file in root's folder")) {
            QCOMPARE(::chown(target.constData(), nobody, nobody), 0);
        } else if (kind == QLatin1String("root's world-writable file in a sticky folder")) {
            QDir().mkpath(path(QStringLiteral("sticky")));
            ::chmod(native(path(QStringLiteral("sticky"))).constData(), 01777);
            c.target = c.watched = path(QStringLiteral("sticky/level.txt"));
            QVERIFY(QFile::rename(path(QStringLiteral("level.txt")), c.target));
            ::chmod(native(c.target).constData(), 0666);
        }
        return;
    }

private slots:
    void initTestCase()
    {
        // Other users must reach the files of a case.
        QCOMPARE(::chmod(native(folder.path()).constData(), 0755), 0);
        // As the programs do: a save past the file size limit fails, it does not end us.
        ignoreFileSizeSignal();
    }
    void init()
    {
        QDir(folder.path()).removeRecursively();
        QDir().mkpath(folder.path());
    }
    void cleanup()
    {
        if (!smallDisk.isEmpty())
            ::umount2(native(smallDisk).constData(), MNT_DETACH);
        smallDisk.clear();
    }

    void saves_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<uid_t>("user"); // 0: the test's own user; else who the save runs as
        QTest::addColumn<int>("sizeLimit"); // RLIMIT_FSIZE in bytes, 0 for none
        QTest::addColumn<int>("number");    // the failure, 0 for a save
        QTest::addColumn<QString>("way");   // "replace", "in place" or "new"

        const uid_t self = 0; // the test's own user
        QTest::newRow("new file") << "new file" << self << 0 << 0 << "new";
        QTest::newRow("own file: replaced") << "own file" << self << 0 << 0 << "replace";
        QTest::newRow("its mode is kept") << "mode 0640" << self << 0 << 0 << "replace";
        QTest::newRow("255-byte name, new file") << "255-byte name, new" << self << 0 << 0 << "new";
        QTest::newRow("255-byte name, replaced") << "255-byte name" << self << 0 << 0 << "replace";
        QTest::newRow("a link to a missing file creates the file it names")
            << "link to a missing file" << self << 0 << 0 << "new";
        QTest::newRow("hard links keep sharing the new level")
            << "hard link" << self << 0 << 0 << "in place";
        QTest::newRow("an ACL entry is kept")
            << "ACL entry for nobody" << self << 0 << 0 << "in place";
        QTest::newRow("a user attribute is kept")
            << "user attribute" << self << 0 << 0 << "in place";
        QTest::newRow("another user's file in a group folder keeps its owner")
            << "root's file in a group folder, saved by nobody" << nobody << 0 << 0 << "in place";
        QTest::newRow("own file in a folder the user cannot write")
            << "nobody's file in root's folder" << nobody << 0 << 0 << "in place";
        QTest::newRow("another user's world-writable file in a sticky folder")
            << "root's world-writable file in a sticky folder" << nobody << 0 << 0 << "in place";
        QTest::newRow("a link planted by nobody in a sticky folder is not followed")
            << "in a sticky folder, a link planted by nobody" << self << 0 << EACCES << "";
        QTest::newRow("file size limit, replacing")
            << "own file" << self << 100 << EFBIG << "";
        QTest::newRow("file size limit, in place: fails before a byte changes")
            << "short file, size limit, in place" << self << 100 << EFBIG << "";
        QTest::newRow("full disk, replacing") << "full disk" << self << 0 << ENOSPC << "";
        QTest::newRow("full disk, in place: fails before a byte changes")
            << "full disk, in place" << self << 0 << ENOSPC << "";
    }
    void saves()
    {
        QFETCH(QString, kind);
        QFETCH(uid_t, user);
        QFETCH(int, sizeLimit);
        QFETCH(int, number);
        QFETCH(QString, way);
        const bool needsRoot = user != 0 || kind.startsWith(QLatin1String("full disk"))
            || kind.contains(QLatin1String("planted"));
        if (needsRoot && ::geteuid() != 0)
            QSKIP("needs root: to play another user, mount a small disk or plant another's link");
        QString skip;
        Case c;
        arrange(kind, c, skip);
        if (QTest::currentTestFailed())
            return;
        if (!skip.isEmpty())
            QSKIP(qPrintable(skip));
        std::optional<KernelSetting> protectedLinks;
        if (kind.contains(QLatin1String("link planted"))) {
            protectedLinks.emplace("/proc/sys/fs/protected_symlinks", "1");
            if (!protectedLinks->isSet())
                QSKIP("cannot set fs.protected_symlinks here");
        }
        const std::optional<Snapshot> before = Snapshot::of(c.watched);
        const QStringList names = entries();

        QCOMPARE(saveInChild(c.target, c.text, user, rlim_t(sizeLimit)), number);

        const std::optional<Snapshot> after = Snapshot::of(c.watched);
        if (number != 0 || way == QLatin1String("new")) {
            QStringList expected = names;
            if (number == 0 && !names.contains(c.watched))
                expected.append(c.watched);
            expected.sort();
            QCOMPARE(entries(), expected); // nothing left behind
        } else {
            QCOMPARE(entries(), names);
        }
        if (number != 0) {
            QVERIFY(before && after);
            QCOMPARE(after->bytes, before->bytes);
        } else {
            QVERIFY(after);
            QCOMPARE(after->bytes, c.text);
        }
        if (!before)
            return;
        QCOMPARE(after->owner, before->owner);
        QCOMPARE(after->group, before->group);
        QCOMPARE(after->mode, before->mode);
        QCOMPARE(after->links, before->links);
        QCOMPARE(after->acl, before->acl);
        QCOMPARE(after->note, before->note);
        if (way == QLatin1String("replace"))
            QVERIFY(after->inode != before->inode);
        else
            QCOMPARE(after->inode, before->inode);
        if (kind == QLatin1String("hard link"))
            QCOMPARE(contents(path(QStringLiteral("other name.txt"))), newLevel);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("number");
        QTest::newRow("folder that does not exist") << "missing folder" << ENOENT;
        QTest::newRow("a folder as target") << "folder" << EISDIR;
        QTest::newRow("read-only file") << "read-only" << EACCES;
        QTest::newRow("empty path") << "empty" << ENOENT;
        QTest::newRow("FIFO") << "fifo" << EINVAL;
        QTest::newRow("device") << "device" << EINVAL;
        // "lvl\xff.txt" decoded lossily: saving must not make a sibling "lvl\uFFFD.txt".
        QTest::newRow("name decoded with a replacement character") << "replaced" << EILSEQ;
    }
    void refusals()
    {
        QFETCH(QString, kind);
        QFETCH(int, number);
        QString target;
        QString kept; // a file whose bytes must stay
        const QByteArray notUtf8 = nativeName(folder.path(), "lvl\xff.txt");
        if (kind == QLatin1String("missing folder"))
            target = path(QStringLiteral("no such folder/level.txt"));
        else if (kind == QLatin1String("folder")) {
            target = path(QStringLiteral("levels"));
            QDir().mkpath(target);
        } else if (kind == QLatin1String("read-only")) {
            target = kept = path(QStringLiteral("locked.txt"));
            put(target, oldLevel);
            QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        } else if (kind == QLatin1String("fifo")) {
            target = path(QStringLiteral("fifo"));
            QCOMPARE(::mkfifo(native(target).constData(), 0600), 0);
        } else if (kind == QLatin1String("device"))
            target = QStringLiteral("/dev/null");
        else if (kind == QLatin1String("replaced")) {
            QVERIFY(writeNativeFile(notUtf8, oldLevel));
            target = path(QStringLiteral("lvl\uFFFD.txt"));
        }
        const QStringList before = entries();
        const std::optional<Failure> failure = WriteLevelFile(target, newLevel);
        QVERIFY(failure);
        QCOMPARE(failure->number, number);
        QCOMPARE(entries(), before);
        if (!kept.isEmpty())
            QCOMPARE(contents(kept), oldLevel);
        if (kind == QLatin1String("replaced")) {
            QCOMPARE(readNativeFile(notUtf8), oldLevel);
            QCOMPARE(::unlink(notUtf8.constData()), 0); // Qt's own removal cannot name it
        }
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

    // Saves killed with SIGKILL at any moment leave a complete level or none, and no other
    // file: the new file has no name until it is complete.
    void killedSavesLeaveNothing()
    {
        for (int round = 0; round < 10; ++round) {
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                for (int i = 0;; ++i)
                    (void)WriteLevelFile(path(QStringLiteral("level %1-%2.txt").arg(round).arg(i)),
                                         newLevel);
            }
            QTest::qSleep(3 + round);
            ::kill(child, SIGKILL);
            QCOMPARE(::waitpid(child, nullptr, 0), child);
        }
        const QStringList names = QDir(folder.path()).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        QVERIFY(!names.isEmpty());
        for (const QString &name : names) {
            QVERIFY2(name.startsWith(QLatin1String("level ")), qPrintable(name));
            QCOMPARE(contents(path(name)), newLevel);
        }
    }
};

QTEST_APPLESS_MAIN(LevelFileTest)
#include "tst_levelfile.moc"
