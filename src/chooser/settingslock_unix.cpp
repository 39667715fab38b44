// QLockFile writes its process id into the lock right after making it, and holds a flock on it
// for as long as it runs. A lock whose process has ended it takes over itself; an empty one,
// left by an editor killed between the two steps, it would take only once it is 30 s old.

#include "chooser/settingslock_unix.h"

#include "files/descriptor.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace vorrin {

namespace {

// A lock holds a process id and two names: a file far beyond that is not a lock.
constexpr qint64 lockFileLimit = 64 * 1024;
// How long a write waits for another writer's lock, well inside the second the window waits.
constexpr int lockWaitMilliseconds = 500;

// What a name QLockFile would open holds, told by stat(), which looks without opening: it
// opens a lock it finds, and would block for good on a FIFO.
enum class LockName { Missing, Empty, Plain, Refused };

LockName lockName(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return errno == ENOENT ? LockName::Missing : LockName::Refused;
    if (!S_ISREG(info.st_mode) || info.st_size > lockFileLimit)
        return LockName::Refused;
    return info.st_size == 0 ? LockName::Empty : LockName::Plain;
}

// What one open of a lock file in the way tells.
struct FoundLock {
    bool plain = false;
    qint64 size = 0;
    bool held = true; // a running program holds its flock
};

// Empty and held by no one: its maker was killed before it could write its process id.
bool abandoned(const FoundLock &lock)
{
    return lock.plain && lock.size == 0 && !lock.held;
}

void removeIfAbandoned(const QString &lock)
{
    const QByteArray name = QFile::encodeName(lock);
    const Descriptor found(
        ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!found.valid())
        return;
    // Taken first, so that a maker still between its two steps cannot write meanwhile unseen.
    const bool held = ::flock(found.get(), LOCK_EX | LOCK_NB) != 0;
    struct stat info;
    if (::fstat(found.get(), &info) != 0
        || !abandoned({S_ISREG(info.st_mode), qint64(info.st_size), held}))
        return;
    // Removed under its flock, as QLockFile removes a stale lock, and only while the name is
    // still this file's: another writer may have taken it over and made a new lock.
    struct stat named;
    if (::lstat(name.constData(), &named) == 0 && named.st_dev == info.st_dev
        && named.st_ino == info.st_ino)
        ::unlink(name.constData());
}

} // namespace

std::unique_ptr<QLockFile> takeSettingsLock(const QString &file)
{
    const QString lock = file + QStringLiteral(".lock");
    // QLockFile reads a lock it finds, and the second lock it takes to clear a stale one.
    const LockName found = lockName(lock);
    if (found == LockName::Refused
        || lockName(lock + QStringLiteral(".rmlock")) == LockName::Refused)
        return nullptr;
    if (found == LockName::Empty)
        removeIfAbandoned(lock);
    auto held = std::make_unique<QLockFile>(lock);
    if (!held->tryLock(lockWaitMilliseconds))
        return nullptr;
    return held;
}

} // namespace vorrin
