// Writing level files: the bytes; which way a save takes (a new file renamed over the old one,
// or a write in place); and, after every case, the old file's bytes, owner, mode, names, ACL,
// attributes and inode flags as they should be, with nothing left behind. Other users are
// played by a child that drops to nobody, a full disk by a small tmpfs, a failing disk and a
// folder swapped mid-save by a traced child, each where this machine allows it. Links in
// shared sticky folders follow the program's own rule, so no case depends on the kernel's
// fs.protected_symlinks.

#include "filebytes.h"
#include "files/levelfile.h"
#include "files/plainfile.h"
#include "inchild.h"
#include "nativefile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QScopedArrayPointer>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace vorrin;

namespace {

const QByteArray newLevel = QByteArray(20, 'W') + "\r\n" + QByteArray(308, 'P').append("\r\n");
const QByteArray oldLevel = QByteArray(330, 'O');

const char aclName[] = "system.posix_acl_access";
const char defaultAclName[] = "system.posix_acl_default";
const char attributeName[] = "user.vorrin.note";

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

QByteArray attribute(const QString &path, const char *name)
{
    char value[64 * 1024];
    const ssize_t size = ::getxattr(native(path).constData(), name, value, sizeof value);
    return size < 0 ? QByteArray() : QByteArray(value, size);
}

QMap<QByteArray, QByteArray> allAttributes(const QString &path)
{
    char names[4096];
    const ssize_t size = ::listxattr(native(path).constData(), names, sizeof names);
    QMap<QByteArray, QByteArray> attributes;
    for (const QByteArray &name : QByteArray(names, std::max<ssize_t>(size, 0)).split('\0')) {
        if (!name.isEmpty())
            attributes.insert(name, attribute(path, name.constData()));
    }
    return attributes;
}

// An ACL that also lets nobody read and write: the kernel's binary form of
// "u::rw-,u:nobody:rw-,g::r--,m::rw-,o::r--", for a file or as a folder's default.
QByteArray aclWithNobody()
{
    struct Entry {
        quint16 tag, permissions;
        quint32 id;
    };
    const quint32 version = 2, none = quint32(-1);
    const Entry entries[]
        = {{0x01, 6, none}, {0x02, 6, nobody}, {0x04, 4, none}, {0x10, 6, none}, {0x20, 4, none}};
    return QByteArray(reinterpret_cast<const char *>(&version), sizeof version)
        + QByteArray(reinterpret_cast<const char *>(entries), sizeof entries);
}

// A file's inode flags (chattr's), -1 where they cannot be read.
int inodeFlags(const QString &path)
{
    const int file = ::open(native(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    int flags = -1;
    if (file >= 0 && ::ioctl(file, FS_IOC_GETFLAGS, &flags) != 0)
        flags = -1;
    if (file >= 0)
        ::close(file);
    return flags;
}

bool setInodeFlags(const QString &path, int flags)
{
    const int file = ::open(native(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const bool set = file >= 0 && ::ioctl(file, FS_IOC_SETFLAGS, &flags) == 0;
    if (file >= 0)
        ::close(file);
    return set;
}

} // namespace

// All that a save must keep of the file it saves to, and its bytes.
struct Snapshot {
    std::optional<QByteArray> bytes;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    nlink_t links = 0;
    ino_t inode = 0;
    QByteArray acl;
    QByteArray note;
    QMap<QByteArray, QByteArray> attributes; // every one, by name
    int flags = -1;

    static std::optional<Snapshot> of(const QString &path)
    {
        struct stat info;
        if (::stat(native(path).constData(), &info) != 0)
            return std::nullopt;
        Snapshot s;
        s.bytes = fileBytes(path);
        s.owner = info.st_uid;
        s.group = info.st_gid;
        s.mode = info.st_mode & 07777;
        s.links = info.st_nlink;
        s.inode = info.st_ino;
        s.acl = attribute(path, aclName);
        s.note = attribute(path, attributeName);
        s.attributes = allAttributes(path);
        s.flags = inodeFlags(path);
        return s;
    }
};

namespace {

// Saves as another user and under a file size limit where asked. The failure's number, 0 for
// none.
int saveInChild(const QString &target, const QByteArray &text, uid_t user, rlim_t limit)
{
    return runInChild({.user = user, .fileSize = limit},
                      [&](QByteArray &) {
                          const std::optional<Failure> failure = WriteLevelFile(target, text);
                          return failure ? failure->number : 0;
                      })
        .status;
}

} // namespace

// Answers for tracedSave: the child could not be traced, or did not end.
constexpr int untraceable = -2, unended = -1;

// A save that makes more system calls than this has run into a loop that never ends.
constexpr int callBound = 20000;

namespace {

// Saves `text` to `target` in a traced child; `atStop(child, entering)` runs while the child
// waits on entering each system call and again on leaving it. The save's failure number, 0
// for none; its text goes to `said`, where given.
int tracedSave(const QString &target, const std::function<void(pid_t, bool)> &atStop,
               QString *said = nullptr, const QByteArray &text = newLevel)
{
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0)
        return unended;
    const pid_t child = ::fork();
    if (child < 0)
        return unended;
    if (child == 0) {
        ::close(channel[0]);
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            ::_exit(99);
        ::raise(SIGSTOP);
        const std::optional<Failure> failure = WriteLevelFile(target, text);
        const QByteArray description = failure ? failure->description.toUtf8() : QByteArray();
        (void)!::write(channel[1], description.constData(), size_t(description.size()));
        ::_exit(failure ? failure->number : 0);
    }
    ::close(channel[1]);
    const auto answer = [&](int number) {
        QByteArray description;
        char buffer[1024];
        ssize_t n;
        while ((n = ::read(channel[0], buffer, sizeof buffer)) > 0)
            description.append(buffer, n);
        ::close(channel[0]);
        if (said)
            *said = QString::fromUtf8(description);
        return number;
    };
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        return answer(untraceable);
    }
    ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    bool entering = true; // a call's entry and its exit each stop the child
    int signal = 0;
    int calls = 0;
    while (calls < callBound && ::ptrace(PTRACE_SYSCALL, child, nullptr, signal) == 0
           && ::waitpid(child, &status, 0) == child) {
        signal = 0;
        if (WIFEXITED(status))
            return answer(WEXITSTATUS(status));
        if (WIFSIGNALED(status))
            return answer(unended);
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            signal = WSTOPSIG(status);
            continue;
        }
        atStop(child, entering);
        calls += entering;
        entering = !entering;
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return answer(unended);
}

} // namespace

// The `nth` call of system call `call` (every one, for everyCall) answers `result` instead: a
// negative error number or no bytes at all (0) without running, or a count of bytes after
// running (a short write).
struct Injection {
    long call;
    int nth;
    long result;
};
Q_DECLARE_METATYPE(QList<Injection>)
constexpr int everyCall = 0;

// Registers are read and written for x86-64 alone; elsewhere the answer is cannotInject.
constexpr int cannotInject = -3;

namespace {

int saveWithInjections(const QString &target, const QList<Injection> &injections,
                       QString *said = nullptr, const QByteArray &text = newLevel)
{
#if defined(__x86_64__)
    QHash<long, int> made;
    const Injection *current = nullptr;
    return tracedSave(
        target,
        [&](pid_t child, bool entering) {
            user_regs_struct registers;
            if (::ptrace(PTRACE_GETREGS, child, nullptr, &registers) != 0)
                return;
            if (entering) {
                const long call = long(registers.orig_rax);
                const int nth = ++made[call];
                current = nullptr;
                for (const Injection &injection : injections) {
                    if (injection.call == call
                        && (injection.nth == nth || injection.nth == everyCall))
                        current = &injection;
                }
                if (current && current->result <= 0) {
                    registers.orig_rax = ~0ULL; // no call at all
                    ::ptrace(PTRACE_SETREGS, child, nullptr, &registers);
                }
            } else if (current) {
                registers.rax = static_cast<unsigned long long>(current->result);
                ::ptrace(PTRACE_SETREGS, child, nullptr, &registers);
                current = nullptr;
            }
        },
        said, text);
#else
    Q_UNUSED(target);
    Q_UNUSED(injections);
    Q_UNUSED(said);
    Q_UNUSED(text);
    return cannotInject;
#endif
}

// What everyFailingCallLeavesOldOrNew makes fail: the calls on files and folders, of them
// those that count bytes for a short count or none, and any call for SIGKILL.
const QSet<long> fileCalls{SYS_open,       SYS_openat,    SYS_close,        SYS_read,
                           SYS_pread64,    SYS_write,     SYS_pwrite64,     SYS_fsync,
                           SYS_fdatasync,  SYS_fallocate, SYS_ftruncate,    SYS_linkat,
                           SYS_renameat,   SYS_renameat2, SYS_unlinkat,     SYS_fchmod,
                           SYS_fchown,     SYS_fsetxattr, SYS_fremovexattr, SYS_flistxattr,
                           SYS_fgetxattr,  SYS_listxattr, SYS_getxattr,     SYS_statx,
                           SYS_newfstatat, SYS_fstat,     SYS_faccessat,    SYS_faccessat2,
                           SYS_access,     SYS_ioctl,     SYS_getdents64,   SYS_readlinkat};
const QSet<long> countingCalls{SYS_read, SYS_pread64, SYS_write, SYS_pwrite64};
constexpr long killed = std::numeric_limits<long>::min();

// The save killed with SIGKILL as it enters the `nth` call of system call `call`.
int killedAt(const QString &target, long call, int nth)
{
#if defined(__x86_64__)
    int made = 0;
    return tracedSave(target, [&](pid_t child, bool entering) {
        user_regs_struct registers;
        if (entering && ::ptrace(PTRACE_GETREGS, child, nullptr, &registers) == 0
            && long(registers.orig_rax) == call && ++made == nth)
            ::kill(child, SIGKILL);
    });
#else
    Q_UNUSED(target);
    Q_UNUSED(call);
    Q_UNUSED(nth);
    return cannotInject;
#endif
}

} // namespace

class LevelFileTest : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;
    QString smallDisk;      // a mounted tmpfs, while a case uses one
    QStringList boundFiles; // files mounted over others, while a case uses them
    QStringList flagged;    // files and folders given inode flags, cleared after each case

    QString path(const QString &name) const { return folder.filePath(name); }

    // Every name under the test folder, hidden ones and those in subfolders included.
    QStringList entries() const
    {
        QStringList names;
        QDirIterator it(folder.path(),
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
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
        QString otherName; // a second name of the watched file, where the set-up made one
    };

    // Lays out the files of one case, from a Case whose target and watched file are
    // "level.txt"; `skip` says why this machine cannot make it.
    using Arrange = std::function<void(Case &, QString &skip)>;

    static QString errnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

    Arrange noFile()
    {
        return [](Case &, QString &) {};
    }

    Arrange oldFile(QByteArray old = oldLevel)
    {
        return [old](Case &c, QString &) { QVERIFY(writeFileBytes(c.target, old)); };
    }

    Arrange withMode(mode_t mode)
    {
        return [mode](Case &c, QString &) {
            QVERIFY(writeFileBytes(c.target, oldLevel));
            QCOMPARE(::chmod(native(c.target).constData(), mode), 0);
        };
    }

    Arrange longName(bool existing)
    {
        return [this, existing](Case &c, QString &) {
            c.target = c.watched = path(QString(251, QLatin1Char('n')) + QStringLiteral(".txt"));
            if (existing)
                QVERIFY(writeFileBytes(c.target, oldLevel));
        };
    }

    Arrange linkToMissingFile()
    {
        return [this](Case &c, QString &) {
            c.watched = path(QStringLiteral("real.txt"));
            QVERIFY2(QFile::link(QStringLiteral("real.txt"), c.target), "link");
        };
    }

    // A second name beside the file, so that only writing in place keeps both.
    void addOtherName(Case &c, const QString &folderPath)
    {
        c.otherName = folderPath + QStringLiteral("/other name.txt");
        QCOMPARE(::link(native(c.target).constData(), native(c.otherName).constData()), 0);
    }

    // Old levels shorter than, as long as and longer than the new one.
    Arrange hardLinked(QByteArray old = oldLevel)
    {
        return [this, old](Case &c, QString &) {
            QVERIFY(writeFileBytes(c.target, old));
            addOtherName(c, folder.path());
        };
    }

    Arrange aclForNobody()
    {
        return [](Case &c, QString &skip) {
            QVERIFY(writeFileBytes(c.target, oldLevel));
            const QByteArray acl = aclWithNobody();
            if (::setxattr(native(c.target).constData(), aclName, acl.constData(),
                           size_t(acl.size()), 0))
                skip = QStringLiteral("no ACLs on this file system");
        };
    }

    Arrange userAttribute(QByteArray value = "kept")
    {
        return [value](Case &c, QString &skip) {
            QVERIFY(writeFileBytes(c.target, oldLevel));
            if (::setxattr(native(c.target).constData(), attributeName, value.constData(),
                           size_t(value.size()), 0)
                != 0)
                skip = QStringLiteral("no user attributes on this file system");
        };
    }

    // As a browser marks a download.
    Arrange download()
    {
        return [](Case &c, QString &skip) {
            QVERIFY(writeFileBytes(c.target, oldLevel));
            const char url[] = "https://example.org/castle.txt";
            if (::setxattr(native(c.target).constData(), "user.xdg.origin.url", url, sizeof url - 1,
                           0)
                != 0)
                skip = QStringLiteral("no user attributes on this file system");
        };
    }

    // The files of `arrange` with a security label `name` (security.selinux, say), which only
    // root may set where no security module says otherwise.
    Arrange labelled(const Arrange &arrange, const char *name)
    {
        return [arrange, name](Case &c, QString &skip) {
            arrange(c, skip);
            const char label[] = "user_u:object_r:user_home_t:s0";
            if (::setxattr(native(c.target).constData(), name, label, sizeof label, 0) != 0)
                skip = QStringLiteral("cannot set a security label here (%1)").arg(errnoText());
        };
    }

    Arrange rootsFileInGroupFolder()
    {
        return [this](Case &c, QString &) {
            const QString shared = path(QStringLiteral("team"));
            QDir().mkpath(shared);
            QCOMPARE(::chown(native(shared).constData(), 0, nobody), 0);
            ::chmod(native(shared).constData(), 02775);
            QVERIFY(writeFileBytes(c.target, oldLevel));
            c.target = c.watched = path(QStringLiteral("team/level.txt"));
            QVERIFY(QFile::rename(path(QStringLiteral("level.txt")), c.target));
            QCOMPARE(::chown(native(c.target).constData(), 0, nobody), 0);
            ::chmod(native(c.target).constData(), 0664);
        };
    }

    Arrange nobodysFileInRootsFolder()
    {
        return [](Case &c, QString &) {
            QVERIFY(writeFileBytes(c.target, oldLevel));
            QCOMPARE(::chown(native(c.target).constData(), nobody, nobody), 0);
        };
    }

    Arrange rootsWorldWritableFileInStickyFolder()
    {
        return [this](Case &c, QString &) {
            QVERIFY(writeFileBytes(c.target, oldLevel));
            QDir().mkpath(path(QStringLiteral("sticky")));
            ::chmod(native(path(QStringLiteral("sticky"))).constData(), 01777);
            c.target = c.watched = path(QStringLiteral("sticky/level.txt"));
            QVERIFY(QFile::rename(path(QStringLiteral("level.txt")), c.target));
            ::chmod(native(c.target).constData(), 0666);
        };
    }

    // A file of `owner` with `mode` in a folder of nobody's.
    Arrange inNobodysFolder(uid_t owner, mode_t mode)
    {
        return [this, owner, mode](Case &c, QString &) {
            const QString theirs = path(QStringLiteral("nobody's"));
            QDir().mkpath(theirs);
            QCOMPARE(::chown(native(theirs).constData(), nobody, nobody), 0);
            c.target = c.watched = theirs + QStringLiteral("/level.txt");
            QVERIFY(writeFileBytes(c.target, oldLevel));
            QCOMPARE(::chown(native(c.target).constData(), owner, owner), 0);
            QCOMPARE(::chmod(native(c.target).constData(), mode), 0);
        };
    }

    enum class LinkTo { Level, LevelsFolder };

    // A sticky folder that everyone may write, of `folderOwner`, and in it a link of
    // `linkOwner` to a level outside, or to the level's folder.
    Arrange stickyLink(uid_t folderOwner, uid_t linkOwner, LinkTo to)
    {
        return [this, folderOwner, linkOwner, to](Case &c, QString &) {
            const QString sticky = path(QStringLiteral("sticky"));
            QDir().mkpath(sticky);
            QDir().mkpath(path(QStringLiteral("real")));
            QCOMPARE(::chmod(native(sticky).constData(), 01777), 0);
            QCOMPARE(::chown(native(sticky).constData(), folderOwner, folderOwner), 0);
            c.watched = path(QStringLiteral("real/level.txt"));
            QVERIFY(writeFileBytes(c.watched, oldLevel));
            const bool folderLink = to == LinkTo::LevelsFolder;
            const QString link
                = sticky + (folderLink ? QStringLiteral("/real") : QStringLiteral("/level.txt"));
            QVERIFY(QFile::link(folderLink ? path(QStringLiteral("real")) : c.watched, link));
            QCOMPARE(::lchown(native(link).constData(), linkOwner, linkOwner), 0);
            c.target = folderLink ? sticky + QStringLiteral("/real/level.txt") : link;
        };
    }

    Arrange fullDisk(bool inPlace)
    {
        return [this, inPlace](Case &c, QString &skip) {
            if (!mountFullDisk(path(QStringLiteral("small")))) {
                skip = QStringLiteral("cannot mount a small tmpfs here (%1)").arg(errnoText());
                return;
            }
            c.target = c.watched = smallDisk + QStringLiteral("/level.txt");
            QVERIFY(writeFileBytes(c.target, inPlace ? QByteArray("old level") : oldLevel));
            if (inPlace) {
                addOtherName(c, smallDisk);
                c.text = QByteArray(8192, 'P'); // more pages than the old level's one
            }
            fillDisk();
        };
    }

    // chattr's `flag` on the file.
    Arrange inodeFlag(int flag)
    {
        return [this, flag](Case &c, QString &skip) {
            QVERIFY(writeFileBytes(c.target, oldLevel));
            if (!setInodeFlags(c.target, inodeFlags(c.target) | flag))
                skip = QStringLiteral("no inode flags here (%1)").arg(errnoText());
            flagged.append(c.target);
        };
    }

    // chattr's `flag` on the folder, set after the file was made: nodump, say, which the
    // folder then gives every new file.
    Arrange folderFlag(int flag)
    {
        return [this, flag](Case &c, QString &skip) {
            QVERIFY(writeFileBytes(c.target, oldLevel));
            if (!setInodeFlags(folder.path(), inodeFlags(folder.path()) | flag))
                skip = QStringLiteral("no inode flags here (%1)").arg(errnoText());
            flagged.append(folder.path());
        };
    }

    Arrange folderDefaultAcl()
    {
        return [this](Case &c, QString &skip) {
            QVERIFY(writeFileBytes(c.target, oldLevel));
            ::chmod(native(c.target).constData(), 0660);
            const QByteArray acl = aclWithNobody();
            if (::setxattr(native(folder.path()).constData(), defaultAclName, acl.constData(),
                           size_t(acl.size()), 0)
                != 0)
                skip = QStringLiteral("no ACLs on this file system (%1)").arg(errnoText());
        };
    }

    Arrange fileMountedOver()
    {
        return [this](Case &c, QString &skip) {
            QVERIFY(writeFileBytes(c.target, oldLevel));
            const QString source = path(QStringLiteral("mounted.txt"));
            QVERIFY(writeFileBytes(source, oldLevel));
            if (::mount(native(source).constData(), native(c.target).constData(), nullptr, MS_BIND,
                        nullptr)
                != 0)
                skip = QStringLiteral("cannot bind-mount a file here (%1)").arg(errnoText());
            else
                boundFiles.append(c.target);
        };
    }

    // Runs a row's set-up on a fresh Case.
    Case arranged(const Arrange &arrange, QString &skip)
    {
        Case c;
        c.target = c.watched = path(QStringLiteral("level.txt"));
        arrange(c, skip);
        return c;
    }

    // The system calls a save makes in a case laid out by `arrange`, in order; none where the
    // save cannot be traced.
    QList<long> callsOfASave(const Arrange &arrange)
    {
        init();
        QString skip;
        const Case c = arranged(arrange, skip);
        QList<long> calls;
#if defined(__x86_64__)
        const int answer = tracedSave(c.target, [&calls](pid_t child, bool entering) {
            user_regs_struct registers;
            if (entering && ::ptrace(PTRACE_GETREGS, child, nullptr, &registers) == 0)
                calls.append(long(registers.orig_rax));
        });
        if (answer != 0)
            calls.clear();
#endif
        return calls;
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
        for (const QString &bound : std::as_const(boundFiles))
            ::umount2(native(bound).constData(), MNT_DETACH);
        boundFiles.clear();
        // Only so that the next case can remove them; the file system keeps the rest.
        for (const QString &file : std::as_const(flagged))
            setInodeFlags(file,
                          inodeFlags(file)
                              & ~(FS_NODUMP_FL | FS_NOATIME_FL | FS_SYNC_FL | FS_APPEND_FL));
        flagged.clear();
    }

    void saves_data()
    {
        QTest::addColumn<Arrange>("arrange");
        QTest::addColumn<bool>("needsRoot"); // to play another user, mount, set the append-only
                                             // flag or plant another's link
        QTest::addColumn<uid_t>("user");     // 0: the test's own user; else who the save runs as
        QTest::addColumn<int>("sizeLimit");  // RLIMIT_FSIZE in bytes, 0 for none
        QTest::addColumn<int>("number");     // the failure, 0 for a save
        QTest::addColumn<QString>("way");    // "replace", "in place" or "new"

        const uid_t self = 0; // the test's own user
        const uid_t root = 0;
        const bool asRoot = true;
        const bool asAnyone = false;
        const QByteArray shortLevel("old level");
        const QByteArray sameLength(newLevel.size(), 'O');
        const QByteArray longLevel(400, 'O');
        QTest::newRow("new file") << noFile() << asAnyone << self << 0 << 0 << "new";
        QTest::newRow("own file: replaced") << oldFile() << asAnyone << self << 0 << 0 << "replace";
        QTest::newRow("its mode is kept")
            << withMode(0640) << asAnyone << self << 0 << 0 << "replace";
        QTest::newRow("255-byte name, new file")
            << longName(false) << asAnyone << self << 0 << 0 << "new";
        QTest::newRow("255-byte name, replaced")
            << longName(true) << asAnyone << self << 0 << 0 << "replace";
        QTest::newRow("a link to a missing file creates the file it names")
            << linkToMissingFile() << asAnyone << self << 0 << 0 << "new";
        QTest::newRow("hard links keep sharing the new level")
            << hardLinked() << asAnyone << self << 0 << 0 << "in place";
        QTest::newRow("an ACL entry is kept")
            << aclForNobody() << asAnyone << self << 0 << 0 << "replace";
        QTest::newRow("a user attribute is kept")
            << userAttribute() << asAnyone << self << 0 << 0 << "replace";
        QTest::newRow("a folder's default ACL does not reach the file")
            << folderDefaultAcl() << asAnyone << self << 0 << 0 << "replace";
        QTest::newRow("an attribute of 3,000 bytes is carried")
            << userAttribute(QByteArray(3000, 'v')) << asAnyone << self << 0 << 0 << "replace";
        QTest::newRow("a download's origin (user.xdg.origin.url) is carried")
            << download() << asAnyone << self << 0 << 0 << "replace";
        QTest::newRow("an SELinux label is carried")
            << labelled(oldFile(), "security.selinux") << asRoot << self << 0 << 0 << "replace";
        QTest::newRow("a Smack label the user may not set again: in place")
            << labelled(inNobodysFolder(nobody, 0644), "security.SMACK64") << asRoot << nobody << 0
            << 0 << "in place";
        QTest::newRow("another user's file in a group folder keeps its owner")
            << rootsFileInGroupFolder() << asRoot << nobody << 0 << 0 << "in place";
        QTest::newRow("own file in a folder the user cannot write")
            << nobodysFileInRootsFolder() << asRoot << nobody << 0 << 0 << "in place";
        QTest::newRow("another user's world-writable file in a sticky folder")
            << rootsWorldWritableFileInStickyFolder() << asRoot << nobody << 0 << 0 << "in place";

        // Writable by this user as the system judges it, before either way is taken.
        QTest::newRow("own file 0464 (u-w of 0664) is refused")
            << inNobodysFolder(nobody, 0464) << asRoot << nobody << 0 << EACCES << "";
        QTest::newRow("own file 0446 is refused")
            << inNobodysFolder(nobody, 0446) << asRoot << nobody << 0 << EACCES << "";
        QTest::newRow("own file 0444 is refused")
            << inNobodysFolder(nobody, 0444) << asRoot << nobody << 0 << EACCES << "";
        QTest::newRow("another user's 0664 file in the user's folder is refused")
            << inNobodysFolder(root, 0664) << asRoot << nobody << 0 << EACCES << "";
        QTest::newRow("own file 0644 in the user's folder: replaced")
            << inNobodysFolder(nobody, 0644) << asRoot << nobody << 0 << 0 << "replace";
        QTest::newRow("root and a file without a write bit: refused")
            << inNobodysFolder(nobody, 0444) << asRoot << self << 0 << EACCES << "";

        // The kernel's protection of links in shared sticky folders, applied by the program
        // whatever fs.protected_symlinks says.
        QTest::newRow("a link planted by nobody in a sticky folder is not followed")
            << stickyLink(root, nobody, LinkTo::Level) << asRoot << self << 0 << EACCES << "";
        QTest::newRow("a folder link planted by nobody in a sticky folder is not followed")
            << stickyLink(root, nobody, LinkTo::LevelsFolder) << asRoot << self << 0 << EACCES
            << "";
        QTest::newRow("a link of the sticky folder's owner is followed")
            << stickyLink(nobody, nobody, LinkTo::Level) << asRoot << self << 0 << 0 << "replace";
        QTest::newRow("the user's own link in a sticky folder is followed")
            << stickyLink(nobody, root, LinkTo::Level) << asRoot << self << 0 << 0 << "replace";
        QTest::newRow("a folder link of the sticky folder's owner is followed")
            << stickyLink(nobody, nobody, LinkTo::LevelsFolder) << asRoot << self << 0 << 0
            << "replace";

        // What a new file in the folder would not have: writing in place keeps it.
        QTest::newRow("inode flag nodump (chattr +d) is kept")
            << inodeFlag(FS_NODUMP_FL) << asAnyone << self << 0 << 0 << "in place";
        QTest::newRow("inode flag noatime (chattr +A) is kept")
            << inodeFlag(FS_NOATIME_FL) << asAnyone << self << 0 << 0 << "in place";
        QTest::newRow("inode flag sync (chattr +S) is kept")
            << inodeFlag(FS_SYNC_FL) << asAnyone << self << 0 << 0 << "in place";
        QTest::newRow("a flag the folder gives new files is not added")
            << folderFlag(FS_NODUMP_FL) << asAnyone << self << 0 << 0 << "in place";
        QTest::newRow("an append-only folder: in place, nothing left")
            << folderFlag(FS_APPEND_FL) << asRoot << self << 0 << 0 << "in place";
        QTest::newRow("a bind-mounted file is written in place")
            << fileMountedOver() << asRoot << self << 0 << 0 << "in place";

        // The size limit holds every write, overwrites too: refused before any byte changes.
        QTest::newRow("file size limit, replacing")
            << oldFile() << asAnyone << self << 100 << EFBIG << "";
        QTest::newRow("file size limit, in place: fails before a byte changes")
            << hardLinked(shortLevel) << asAnyone << self << 100 << EFBIG << "";
        QTest::newRow("file size limit below old and new length, in place")
            << hardLinked() << asAnyone << self << 100 << EFBIG << "";
        QTest::newRow("file size limit below a level of the same length, in place")
            << hardLinked(sameLength) << asAnyone << self << 100 << EFBIG << "";
        QTest::newRow("file size limit below a longer old level, in place")
            << hardLinked(longLevel) << asAnyone << self << 100 << EFBIG << "";
        QTest::newRow("file size limit one byte short of the new length, in place")
            << hardLinked() << asAnyone << self << 331 << EFBIG << "";
        QTest::newRow("file size limit at the new length, in place: saved")
            << hardLinked() << asAnyone << self << 332 << 0 << "in place";
        QTest::newRow("file size limit below the old length only, in place")
            << hardLinked(longLevel) << asAnyone << self << 350 << EFBIG << "";
        QTest::newRow("file size limit, through a link to a missing file: nothing made")
            << linkToMissingFile() << asAnyone << self << 100 << EFBIG << "";
        QTest::newRow("full disk, replacing")
            << fullDisk(false) << asRoot << self << 0 << ENOSPC << "";
        QTest::newRow("full disk, in place: fails before a byte changes")
            << fullDisk(true) << asRoot << self << 0 << ENOSPC << "";
    }
    void saves()
    {
        QFETCH(Arrange, arrange);
        QFETCH(bool, needsRoot);
        QFETCH(uid_t, user);
        QFETCH(int, sizeLimit);
        QFETCH(int, number);
        QFETCH(QString, way);
        if (needsRoot && ::geteuid() != 0)
            QSKIP("needs root: to play another user, mount, set the append-only flag or plant "
                  "another's link");
        QString skip;
        const Case c = arranged(arrange, skip);
        if (QTest::currentTestFailed())
            return;
        if (!skip.isEmpty())
            QSKIP(qPrintable(skip));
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
            QCOMPARE(after.has_value(), before.has_value());
            if (!before)
                return;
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
        QCOMPARE(after->attributes, before->attributes);
        QCOMPARE(after->flags, before->flags);
        if (way == QLatin1String("replace"))
            QVERIFY(after->inode != before->inode);
        else
            QCOMPARE(after->inode, before->inode);
        if (!c.otherName.isEmpty())
            QCOMPARE(fileBytes(c.otherName), after->bytes);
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
            QVERIFY(writeFileBytes(target, oldLevel));
            QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        } else if (kind == QLatin1String("fifo")) {
            target = path(QStringLiteral("fifo"));
            QCOMPARE(::mkfifo(native(target).constData(), 0600), 0);
        } else if (kind == QLatin1String("device"))
            target = QStringLiteral("/dev/null");
        else if (kind == QLatin1String("replaced")) {
            QVERIFY(writeNativeFileBytes(notUtf8, oldLevel));
            target = path(QStringLiteral("lvl\uFFFD.txt"));
        }
        const QStringList before = entries();
        const std::optional<Failure> failure = WriteLevelFile(target, newLevel);
        QVERIFY(failure);
        QCOMPARE(failure->number, number);
        QCOMPARE(entries(), before);
        if (!kept.isEmpty())
            QCOMPARE(fileBytes(kept), oldLevel);
        if (kind == QLatin1String("replaced")) {
            QCOMPARE(nativeFileBytes(notUtf8), oldLevel);
            QCOMPARE(::unlink(notUtf8.constData()), 0); // Qt's own removal cannot name it
        }
    }

    void writesThroughASymbolicLink()
    {
        QDir().mkpath(path(QStringLiteral("real")));
        const QString real = path(QStringLiteral("real/level.txt"));
        QVERIFY(writeFileBytes(real, oldLevel));
        const QString link = path(QStringLiteral("link.txt"));
        QVERIFY(QFile::link(QStringLiteral("real/level.txt"), link));
        QCOMPARE(WriteLevelFile(link, newLevel), std::nullopt);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(fileBytes(real), newLevel);
    }

    // Saves killed with SIGKILL at any moment leave a complete level or none. A new file has no
    // name until it is complete; a replacing save names its new file for the rename, and the
    // next save in the folder removes that name once the killed process has ended.
    void killedSavesLeaveNothing()
    {
        const QString replaced = path(QStringLiteral("level replaced.txt"));
        QVERIFY(writeFileBytes(replaced, newLevel));
        for (int round = 0; round < 20; ++round) {
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                for (int i = 0;; ++i) {
                    (void)WriteLevelFile(
                        round % 2 ? replaced
                                  : path(QStringLiteral("level %1-%2.txt").arg(round).arg(i)),
                        newLevel);
                }
            }
            QTest::qSleep(3 + round / 2);
            ::kill(child, SIGKILL);
            QCOMPARE(::waitpid(child, nullptr, 0), child);
        }
        QCOMPARE(WriteLevelFile(path(QStringLiteral("level last.txt")), newLevel), std::nullopt);
        const QStringList names
            = QDir(folder.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &name : names) {
            QVERIFY2(name.startsWith(QLatin1String("level ")), qPrintable(name));
            QCOMPARE(fileBytes(path(name)), newLevel);
        }
    }

    // What a killed save may leave: a temporary name that carries its process's id. A save
    // removes those of its own user in its folder whose process has ended, and nothing else.
    void leftoversOfEndedSavesAreRemoved()
    {
        if (::geteuid() != 0)
            QSKIP("needs root: to give a leftover to another user");
        const pid_t ended = ::fork();
        if (ended == 0)
            ::_exit(0);
        QCOMPARE(::waitpid(ended, nullptr, 0), ended);
        const QString gone = QString::number(ended);
        const QString living = QString::number(::getppid());
        const QString removed = path(QStringLiteral(".vorrin-%1-x1.tmp").arg(gone));
        const QStringList kept{
            path(QStringLiteral(".vorrin-%1-x2.tmp").arg(living)), // its process still runs
            path(QStringLiteral(".vorrin-%1-x3.tmp").arg(gone)),   // another user's
            path(QStringLiteral(".vorrin-%1-x4.tmp").arg(gone)),   // a folder
            path(QStringLiteral(".vorrin-x5.tmp")),                // no process named
            path(QStringLiteral(".vorrin-%1-.tmp").arg(gone)),     // not of the kind
            path(QStringLiteral("vorrin-%1-x6.tmp").arg(gone)),    // not of the kind
        };
        QVERIFY(writeFileBytes(removed, oldLevel));
        for (const QString &name : kept) {
            if (name.endsWith(QLatin1String("x4.tmp")))
                QVERIFY(QDir().mkpath(name));
            else
                QVERIFY(writeFileBytes(name, oldLevel));
        }
        QCOMPARE(::chown(native(kept[1]).constData(), nobody, nobody), 0);
        const QString level = path(QStringLiteral("level.txt"));

        QCOMPARE(WriteLevelFile(level, newLevel), std::nullopt);

        QStringList expected = kept;
        expected.append(level);
        expected.sort();
        QCOMPARE(entries(), expected);
    }

    // A new file is made as any program makes one: in a folder with a default ACL the umask
    // plays no part, and the ACL's mask is cut by mode 0666 alone.
    void newFileInADefaultAclFolderIsMadeAsAnyOther()
    {
        const QByteArray acl = aclWithNobody();
        if (::setxattr(native(folder.path()).constData(), defaultAclName, acl.constData(),
                       size_t(acl.size()), 0)
            != 0)
            QSKIP(qPrintable(QStringLiteral("no ACLs on this file system (%1)").arg(errnoText())));
        const mode_t umask = ::umask(022);
        const QString made = path(QStringLiteral("made by open.txt"));
        const int file
            = ::open(native(made).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        const QString level = path(QStringLiteral("level.txt"));
        const std::optional<Failure> failure = WriteLevelFile(level, newLevel);
        ::umask(umask);
        QVERIFY(file >= 0);
        ::close(file);
        QCOMPARE(failure, std::nullopt);
        const std::optional<Snapshot> saved = Snapshot::of(level), reference = Snapshot::of(made);
        QVERIFY(saved && reference);
        QCOMPARE(QString::number(saved->mode, 8), QString::number(reference->mode, 8));
        QCOMPARE(saved->acl.toHex(), reference->acl.toHex());
        QVERIFY2(!saved->acl.isEmpty(), "the folder's default ACL was not inherited");
    }

    // The level's folder is swapped with a link to nobody's folder at each moment of a save in
    // turn: before its first system call, before its second, and so on to its last. Whichever
    // folder a save finds, it checks and writes in that one: nobody's level may be written in
    // place (root may write it), never replaced by a file of root's.
    void aSwappedFolderIsCheckedWhereItIsWritten()
    {
        if (::geteuid() != 0)
            QSKIP("needs root: to give a folder to another user");
        const QString theirs = path(QStringLiteral("theirs"));
        const QString mine = path(QStringLiteral("mine"));
        const QString swap = path(QStringLiteral("swap"));
        QVERIFY(QDir().mkpath(theirs));
        QVERIFY(QDir().mkpath(mine));
        const QString theirLevel = theirs + QStringLiteral("/level.txt");
        const QString myLevel = mine + QStringLiteral("/level.txt");
        QVERIFY(writeFileBytes(theirLevel, oldLevel));
        QVERIFY(writeFileBytes(myLevel, oldLevel));
        QCOMPARE(::chown(native(theirs).constData(), nobody, nobody), 0);
        QCOMPARE(::chown(native(theirLevel).constData(), nobody, nobody), 0);
        QVERIFY(QFile::link(theirs, swap));
        const std::optional<Snapshot> before = Snapshot::of(theirLevel);
        QVERIFY(before);
        const QByteArray mineName = native(mine), swapName = native(swap);
        const auto exchange = [&] {
            return ::renameat2(AT_FDCWD, mineName.constData(), AT_FDCWD, swapName.constData(),
                               RENAME_EXCHANGE)
                == 0;
        };

        for (int at = 1;; ++at) {
            int calls = 0;
            bool swapped = false;
            const int number = tracedSave(myLevel, [&](pid_t, bool entering) {
                if (entering && ++calls == at)
                    swapped = exchange();
            });
            if (number == untraceable)
                QSKIP("cannot trace a child here (ptrace is refused)");
            QVERIFY2(number != unended,
                     qPrintable(QStringLiteral("the save swapped before system call %1 did not "
                                               "end")
                                    .arg(at)));
            if (swapped)
                QVERIFY2(exchange(), "cannot swap the folder back");
            const std::optional<Snapshot> after = Snapshot::of(theirLevel);
            QVERIFY(after);
            QVERIFY2(after->owner == before->owner && after->inode == before->inode,
                     qPrintable(QStringLiteral("swapped before system call %1: nobody's level "
                                               "is now owned by %2, inode %3 (was %4)")
                                    .arg(at)
                                    .arg(after->owner)
                                    .arg(after->inode)
                                    .arg(before->inode)));
            if (!swapped)
                break; // the save made fewer calls: every moment has had its turn
        }
    }

    // A system call of the save fails (or writes short, then fails) as a failing disk makes
    // it: the old level stays byte for byte, with its names, and nothing is left behind.
    void aFailedCallChangesNothing_data()
    {
        QTest::addColumn<Arrange>("arrange");
        QTest::addColumn<QList<Injection>>("injections");
        QTest::addColumn<int>("number");

        const Injection flushFails{SYS_fsync, 1, -EIO};
        const QByteArray longLevel(400, 'O');
        const QByteArray bomLevel = "\xEF\xBB\xBF" + oldLevel;
        const QByteArray notedLevel = oldLevel + "notes: the castle, for Ana\r\n";
        QTest::newRow("in place: the write fails")
            << hardLinked() << QList<Injection>{{SYS_pwrite64, 1, -EIO}} << EIO;
        QTest::newRow("in place: a short write, then a failed one")
            << hardLinked() << QList<Injection>{{SYS_pwrite64, 1, 100}, {SYS_pwrite64, 2, -EIO}}
            << EIO;
        QTest::newRow("in place, a longer old level: the write fails")
            << hardLinked(longLevel) << QList<Injection>{{SYS_pwrite64, 1, -EIO}} << EIO;
        QTest::newRow("in place: cutting to length fails")
            << hardLinked(longLevel) << QList<Injection>{{SYS_ftruncate, 1, -EIO}} << EIO;
        QTest::newRow("in place: the flush fails")
            << hardLinked() << QList<Injection>{flushFails} << EIO;
        QTest::newRow("in place: the reservation fails")
            << hardLinked() << QList<Injection>{{SYS_fallocate, 1, -ENOSPC}} << ENOSPC;
        // Every old byte goes back, not only as many as the new level has.
        QTest::newRow("in place, a 333-byte level with a byte-order mark: the flush fails")
            << hardLinked(bomLevel) << QList<Injection>{flushFails} << EIO;
        QTest::newRow("in place, a level with a notes line: the flush fails")
            << hardLinked(notedLevel) << QList<Injection>{flushFails} << EIO;
        QTest::newRow("in place, a longer old level: the flush after the cut fails")
            << hardLinked(longLevel) << QList<Injection>{{SYS_fsync, 2, -EIO}} << EIO;
        // A write that makes no progress fails; the save does not wait on it for ever.
        const QList<Injection> noProgress{{SYS_pwrite64, everyCall, 0}};
        QTest::newRow("in place: no write makes progress") << hardLinked() << noProgress << EIO;
        QTest::newRow("replace: no write makes progress") << oldFile() << noProgress << EIO;
        QTest::newRow("new file: no write makes progress") << noFile() << noProgress << EIO;
        QTest::newRow("replace: the write fails")
            << oldFile() << QList<Injection>{{SYS_pwrite64, 1, -ENOSPC}} << ENOSPC;
        QTest::newRow("replace: the flush fails")
            << oldFile() << QList<Injection>{flushFails} << EIO;
        QTest::newRow("replace: the rename fails")
            << oldFile() << QList<Injection>{{SYS_renameat, 1, -EIO}, {SYS_renameat2, 1, -EIO}}
            << EIO;
        QTest::newRow("new file: the flush fails")
            << noFile() << QList<Injection>{flushFails} << EIO;
        QTest::newRow("new file: giving it its name fails")
            << noFile() << QList<Injection>{{SYS_linkat, 1, -EIO}, {SYS_renameat2, 1, -EIO}} << EIO;
    }
    void aFailedCallChangesNothing()
    {
        QFETCH(Arrange, arrange);
        QFETCH(QList<Injection>, injections);
        QFETCH(int, number);
        QString skip;
        const Case c = arranged(arrange, skip);
        if (QTest::currentTestFailed())
            return;
        const QString otherName = path(QStringLiteral("other name.txt"));
        const std::optional<Snapshot> before = Snapshot::of(c.watched);
        const std::optional<QByteArray> otherBefore = fileBytes(otherName);
        const QStringList names = entries();

        const int answer = saveWithInjections(c.target, injections);
        if (answer == cannotInject)
            QSKIP("system calls are made to fail on x86-64 only");
        if (answer == untraceable)
            QSKIP("cannot trace a child here (ptrace is refused)");

        QCOMPARE(answer, number);
        QCOMPARE(entries(), names);
        const std::optional<Snapshot> after = Snapshot::of(c.watched);
        QCOMPARE(after.has_value(), before.has_value());
        if (!before)
            return;
        QCOMPARE(after->bytes, before->bytes);
        QCOMPARE(after->inode, before->inode);
        QCOMPARE(after->mode, before->mode);
        QCOMPARE(after->links, before->links);
        QCOMPARE(fileBytes(otherName), otherBefore);
    }

    // A write in place whose old bytes cannot all be put back says so; one whose old bytes
    // went back says only what failed.
    void aFailedPutBackIsSaid_data()
    {
        QTest::addColumn<Arrange>("arrange");
        QTest::addColumn<QList<Injection>>("injections");
        QTest::addColumn<bool>("putBack");
        QTest::newRow("the flush fails, the old bytes go back")
            << hardLinked() << QList<Injection>{{SYS_fsync, 1, -EIO}} << true;
        QTest::newRow("the flush fails, and so does writing the old bytes back")
            << hardLinked() << QList<Injection>{{SYS_fsync, 1, -EIO}, {SYS_pwrite64, 2, -EIO}}
            << false;
        QTest::newRow("the flush fails, and so does the cut back to a shorter old length")
            << hardLinked("old level")
            << QList<Injection>{{SYS_fsync, 1, -EIO}, {SYS_ftruncate, 1, -EIO}} << false;
    }
    void aFailedPutBackIsSaid()
    {
        QFETCH(Arrange, arrange);
        QFETCH(QList<Injection>, injections);
        QFETCH(bool, putBack);
        QString skip;
        const Case c = arranged(arrange, skip);
        if (QTest::currentTestFailed())
            return;
        QString said;
        const int answer = saveWithInjections(c.target, injections, &said);
        if (answer == cannotInject)
            QSKIP("system calls are made to fail on x86-64 only");
        if (answer == untraceable)
            QSKIP("cannot trace a child here (ptrace is refused)");
        QCOMPARE(answer, EIO);
        const QString failed = Failure::fromErrno(EIO).description;
        QCOMPARE(said,
                 putBack
                     ? failed
                     : failed + QStringLiteral(", and the file could not be put back as it was"));
    }

    // Every file call of a save fails in turn, one in each run: with each number a failing or
    // full disk gives, a short count, no progress, or the save killed there. The file holds
    // its old bytes or the new level whole, and a failure is never reported as a save.
    void everyFailingCallLeavesOldOrNew_data()
    {
        QTest::addColumn<Arrange>("arrange");
        QTest::addColumn<long>("result");     // for each call in turn; killed for SIGKILL
        QTest::addColumn<bool>("countsOnly"); // only calls that count bytes
        const QList<std::pair<const char *, Arrange>> ways{
            {"new file", noFile()},
            {"replace", oldFile()},
            {"in place, a shorter old file", hardLinked("old level")},
            {"in place, a longer old file", hardLinked(QByteArray(400, 'O'))},
        };
        const QList<std::tuple<const char *, long, bool>> faults{
            {"EIO", -EIO, false},       {"ENOSPC", -ENOSPC, false}, {"EDQUOT", -EDQUOT, false},
            {"EINTR", -EINTR, false},   {"EAGAIN", -EAGAIN, false}, {"EFBIG", -EFBIG, false},
            {"a short count", 1, true}, {"no progress", 0, true},   {"SIGKILL", killed, false},
        };
        for (const auto &[way, arrange] : ways) {
            for (const auto &[fault, result, countsOnly] : faults)
                QTest::addRow("%s: %s", way, fault) << arrange << result << countsOnly;
        }
    }
    void everyFailingCallLeavesOldOrNew()
    {
        QFETCH(Arrange, arrange);
        QFETCH(long, result);
        QFETCH(bool, countsOnly);
        const QList<long> calls = callsOfASave(arrange);
        if (QTest::currentTestFailed())
            return;
        if (calls.isEmpty())
            QSKIP("cannot trace a child here (ptrace is refused, or not x86-64)");
        QHash<long, int> made;
        int tried = 0;
        for (const long call : calls) {
            const int nth = ++made[call];
            if ((result != killed && !fileCalls.contains(call))
                || (countsOnly && !countingCalls.contains(call)))
                continue;
            ++tried;
            init();
            QString skip;
            const Case c = arranged(arrange, skip);
            if (QTest::currentTestFailed())
                return;
            const std::optional<Snapshot> before = Snapshot::of(c.watched);
            const QStringList names = entries();
            const QString at = QStringLiteral("call %1 (the %2th of system call %3)")
                                   .arg(tried)
                                   .arg(nth)
                                   .arg(call);
            const int answer = result == killed
                ? killedAt(c.target, call, nth)
                : saveWithInjections(c.target, {{call, nth, result}});
            const std::optional<Snapshot> after = Snapshot::of(c.watched);
            const std::optional<QByteArray> bytes = after ? after->bytes : std::nullopt;
            const std::optional<QByteArray> old = before ? before->bytes : std::nullopt;
            const QScopedArrayPointer<char> shown(toString(bytes));
            const QString holding
                = QStringLiteral(", and it holds ") + QString::fromUtf8(shown.data());
            if (result == killed) {
                // Killed between the new bytes and the cut to their length, a file written in
                // place holds the new level, then what was past it.
                const bool uncut = old && bytes && old->size() > c.text.size()
                    && bytes->startsWith(c.text)
                    && bytes->mid(c.text.size()) == old->mid(c.text.size());
                QVERIFY2((after.has_value() == before.has_value() && bytes == old)
                             || (after && (bytes == c.text || uncut)),
                         qPrintable(at + QStringLiteral(": killed") + holding));
                continue;
            }
            QVERIFY2(answer >= 0, qPrintable(at + QStringLiteral(": the save did not end")));
            if (answer == 0) {
                QVERIFY2(after && bytes == c.text,
                         qPrintable(at + QStringLiteral(": saved, but not the new level")
                                    + holding));
                QStringList expected = names;
                if (!names.contains(c.watched))
                    expected.append(c.watched);
                expected.sort();
                QVERIFY2(entries() == expected, qPrintable(at + QStringLiteral(": left a name")));
                continue;
            }
            QVERIFY2(after.has_value() == before.has_value() && bytes == old,
                     qPrintable(
                         at + QStringLiteral(": failed with %1, the old file changed").arg(answer)
                         + holding));
            QVERIFY2(entries() == names, qPrintable(at + QStringLiteral(": left a name")));
            if (!c.otherName.isEmpty())
                QCOMPARE(fileBytes(c.otherName), old);
        }
        QVERIFY(tried > 0);
    }

    // Reading follows links by the same rule as saving.
    void readsByTheSameLinkRule_data()
    {
        QTest::addColumn<Arrange>("arrange");
        QTest::addColumn<int>("number");
        const uid_t root = 0;
        QTest::newRow("a link planted by nobody")
            << stickyLink(root, nobody, LinkTo::Level) << EACCES;
        QTest::newRow("a folder link planted by nobody")
            << stickyLink(root, nobody, LinkTo::LevelsFolder) << EACCES;
        QTest::newRow("a link of the folder's owner")
            << stickyLink(nobody, nobody, LinkTo::Level) << 0;
        QTest::newRow("the user's own link") << stickyLink(nobody, root, LinkTo::Level) << 0;
        QTest::newRow("a folder link of the folder's owner")
            << stickyLink(nobody, nobody, LinkTo::LevelsFolder) << 0;
    }
    void readsByTheSameLinkRule()
    {
        QFETCH(Arrange, arrange);
        QFETCH(int, number);
        if (::geteuid() != 0)
            QSKIP("needs root: to plant another user's link");
        QString skip;
        const Case c = arranged(arrange, skip);
        if (QTest::currentTestFailed())
            return;
        QByteArray read;
        const std::optional<Failure> failure
            = readPlainFile(c.target, [&read](const char *bytes, qsizetype size) {
                  read.append(bytes, size);
                  return true;
              });
        QCOMPARE(failure ? failure->number : 0, number);
        QCOMPARE(read, number ? QByteArray() : oldLevel);
    }
};

QTEST_APPLESS_MAIN(LevelFileTest)
#include "tst_levelfile.moc"
