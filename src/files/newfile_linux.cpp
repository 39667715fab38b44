/*
 * Builds a file out of sight in its folder, then gives it the target's name in one step. create()
 * prefers an unnamed file and falls back on createNamed(); the name field then tells the
 * publishing calls whether to link or rename, and the destructor unlinks whatever it still holds.
 * Temporary names carry the process number, by which removeLeftovers() finds those whose maker is
 * gone. flushName() belongs after publishing.
 */
#include "files/newfile_linux.h"

#include "files/attributes_linux.h"

#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorrin {

namespace {

constexpr char leftoverHead[] = ".vorrin-";
constexpr char leftoverTail[] = ".tmp";

QByteArray temporaryName()
{
    return leftoverHead + QByteArray::number(::getpid()) + '-'
        + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + leftoverTail;
}

// The process that named a temporary file, 0 for a name of any other kind.
pid_t leftoverProcess(const QByteArray &name)
{
    if (!name.startsWith(leftoverHead) || !name.endsWith(leftoverTail))
        return 0;
    // Each sizeof counts the closing NUL, hence the 1 and the 2: .vorrin-412-k3x.tmp has 19
    // characters, and 7 of them from index 8 give 412-k3x.
    const QByteArray middle = name.mid(qsizetype(sizeof leftoverHead) - 1,
                                       name.size() - qsizetype(sizeof leftoverHead)
                                           - qsizetype(sizeof leftoverTail) + 2);
    const qsizetype dash = middle.indexOf('-');
    bool ok = false;
    const int process = middle.left(dash).toInt(&ok);
    // Without a dash indexOf gives -1 and the name is refused; 412-k3x has it at 3 and yields 412.
    return ok && dash > 0 && dash + 1 < middle.size() ? pid_t(process) : 0;
}

} // namespace

NewFile::~NewFile()
{
    if (!name.isEmpty())
        ::unlinkat(folder, name.constData(), 0);
}

std::optional<Failure> NewFile::create(mode_t mode)
{
    // Linking an unnamed file needs its name under /proc.
    if (::access("/proc/self/fd", X_OK) == 0) {
        descriptor.reset(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
        if (descriptor.valid())
            return std::nullopt;
        // These three are how a kernel or file system without O_TMPFILE answers; any other failure
        // ends the attempt here.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return Failure::fromErrno(errno);
    }
    return createNamed(mode);
}

std::optional<Failure> NewFile::createNamed(mode_t mode)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray candidate = temporaryName();
        descriptor.reset(::openat(folder, candidate.constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                                  mode));
        if (descriptor.valid()) {
            // Set only once the file is ours, so the destructor cannot unlink one that O_EXCL
            // found there already.
            name = candidate;
            return std::nullopt;
        }
        if (errno != EEXIST && errno != EINTR)
            return Failure::fromErrno(errno);
    }
    return Failure::fromErrno(EEXIST);
}

std::optional<Failure> NewFile::publishAsNew(const QByteArray &target)
{
    if (name.isEmpty())
        return link(target);
    int renamed
        = ::renameat2(folder, name.constData(), folder, target.constData(), RENAME_NOREPLACE);
    // A file system without RENAME_NOREPLACE answers EINVAL, so the rename is tried again without
    // the flag.
    if (renamed != 0 && errno == EINVAL)
        renamed = ::renameat(folder, name.constData(), folder, target.constData());
    return renamed == 0 ? named() : Failure::fromErrno(errno);
}

std::optional<Failure> NewFile::publishOver(const QByteArray &target)
{
    if (name.isEmpty()) {
        // Linking cannot replace a file: the file is linked under a temporary name that the
        // rename then takes away.
        const QByteArray linked = temporaryName();
        if (auto failure = link(linked))
            return failure;
        // Recorded before the rename, so that the destructor removes the extra name if the rename
        // fails.
        name = linked;
    }
    if (::renameat2(folder, name.constData(), folder, target.constData(), 0) != 0)
        return Failure::fromErrno(errno);
    return named();
}

// Needs a file that has a name. That name stays set and afterwards stands for the target's old
// file, which the destructor therefore unlinks.
std::optional<Failure> NewFile::exchangeWith(const QByteArray &target) const
{
    if (::renameat2(folder, name.constData(), folder, target.constData(), RENAME_EXCHANGE) != 0)
        return Failure::fromErrno(errno);
    return std::nullopt;
}

// Gives the unnamed file its first name.
std::optional<Failure> NewFile::link(const QByteArray &linked)
{
    if (::linkat(AT_FDCWD, descriptorName(descriptor.get()).constData(), folder, linked.constData(),
                 AT_SYMLINK_FOLLOW)
        != 0)
        return Failure::fromErrno(errno);
    return std::nullopt;
}

// The file is in place: no name of its own is left to remove.
std::optional<Failure> NewFile::named()
{
    name.clear();
    return std::nullopt;
}

void removeLeftovers(int listed)
{
    // getdents64 itself, not readdir: opendir's look at the folder would be one more round trip
    // on a network or FUSE volume.
    alignas(dirent64) char buffer[32 * 1024];
    ssize_t got;
    while ((got = ::getdents64(listed, buffer, sizeof buffer)) > 0) {
        for (ssize_t at = 0; at < got;) {
            const auto *entry = reinterpret_cast<const dirent64 *>(buffer + at);
            at += entry->d_reclen;
            if (std::strncmp(entry->d_name, leftoverHead, sizeof leftoverHead - 1) != 0)
                continue;
            const pid_t process = leftoverProcess(QByteArray(entry->d_name));
            struct stat info;
            // kill() takes 0 and negative numbers for process groups, so they must not get that
            // far.
            if (process <= 0 || process == ::getpid()
                || ::fstatat(listed, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0
                || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
                continue;
            // Signal 0 only asks whether the process exists; EPERM means it does, so just ESRCH
            // lets the file go.
            if (::kill(process, 0) != 0 && errno == ESRCH)
                ::unlinkat(listed, entry->d_name, 0);
        }
    }
}

Descriptor openFolder(int folder)
{
    // A fresh descriptor open for reading, as one opened with O_PATH can be neither listed nor
    // flushed.
    return Descriptor(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

void flushName(const Descriptor &listed)
{
    if (listed.valid())
        ::fsync(listed.get());
}

} // namespace vorrin
