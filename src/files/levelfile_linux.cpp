// Saving on Linux. Two ways, chosen per file:
// - Replace: a private new file, complete and flushed, renamed over the old one. Taken where
//   that keeps everything: the target is missing, or is a plain file (not a link) of ours with
//   one name, no ACL or other extended attributes, a group we can give the new file, in a
//   folder we may write.
// - Write in place: the file itself is opened (the kernel follows any link, with its own
//   protections), its full length reserved first so a full disk or a size limit fails before
//   any byte changes, then written, cut to length and flushed.

#include "files/levelfile.h"

#include "files/plainfile.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace vorrin {

namespace {

// A descriptor closed when it goes out of scope. Its close is not checked: every write has
// been flushed with fsync by then, which is what reports a failure to write.
class Descriptor
{
public:
    explicit Descriptor(int descriptor) : descriptor(descriptor) {}
    ~Descriptor()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return descriptor; }
    bool valid() const { return descriptor >= 0; }
    void reset(int opened)
    {
        if (descriptor >= 0)
            ::close(descriptor);
        descriptor = opened;
    }

private:
    int descriptor;
};

std::optional<Failure> writeAll(int descriptor, const char *data, qsizetype size, off_t at)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(descriptor, data, size_t(size), at);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Failure::fromErrno(errno);
        }
        data += n;
        size -= n;
        at += n;
    }
    return std::nullopt;
}

std::optional<Failure> flush(int descriptor)
{
    if (::fsync(descriptor) != 0)
        return Failure::fromErrno(errno);
    return std::nullopt;
}

struct Place {
    QByteArray folder; // as given, "." for none
    QByteArray name;   // the last part of the path
};

Place placeOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return {QByteArrayLiteral("."), path};
    return {slash == 0 ? QByteArrayLiteral("/") : path.left(slash), path.mid(slash + 1)};
}

// Short whatever the target's name, so it always fits the file system's name limit.
QByteArray temporaryName()
{
    return ".vorrin-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".tmp";
}

// 0666 less the umask, as for any file we create; read without changing the umask, which
// other threads may be relying on. Private (0600) where it cannot be read.
mode_t newFileMode()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (!line.startsWith("Umask:"))
                continue;
            bool ok = false;
            const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
            if (ok)
                return 0666 & ~mode_t(mask);
        }
    }
    return 0600;
}

bool inGroup(gid_t group)
{
    if (::geteuid() == 0 || ::getegid() == group)
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(size_t(count), 0);
    const int got = ::getgroups(count, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.end();
}

// Any extended attribute, an ACL beyond the mode bits included, makes a replacement lose
// something; the kernel stores no ACL that says only what the mode bits say.
bool hasExtendedAttributes(const QByteArray &path)
{
    const ssize_t size = ::listxattr(path.constData(), nullptr, 0);
    return size > 0 || (size < 0 && errno != ENOTSUP);
}

bool replacingKeepsEverything(const QByteArray &path, const struct stat &link,
                              const struct stat &file)
{
    return S_ISREG(link.st_mode) && file.st_uid == ::geteuid() && file.st_nlink == 1
        && inGroup(file.st_gid) && !hasExtendedAttributes(path)
        && ::access(placeOf(path).folder.constData(), W_OK | X_OK) == 0;
}

// The new file, private until it takes the target's place: unnamed where the file system
// can (nothing is left behind even by a killed save), else under a fresh name with mode 0600.
class NewFile
{
public:
    explicit NewFile(int folder) : folder(folder) {}
    ~NewFile()
    {
        if (!name.isEmpty())
            ::unlinkat(folder, name.constData(), 0);
    }
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;

    std::optional<Failure> create()
    {
        // Linking an unnamed file needs its name under /proc.
        if (::access("/proc/self/fd", X_OK) == 0) {
            descriptor.reset(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
            if (descriptor.valid())
                return std::nullopt;
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
                return Failure::fromErrno(errno);
        }
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray candidate = temporaryName();
            descriptor.reset(::openat(folder, candidate.constData(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY
                                          | O_CLOEXEC,
                                      0600));
            if (descriptor.valid()) {
                name = candidate;
                return std::nullopt;
            }
            if (errno != EEXIST && errno != EINTR)
                return Failure::fromErrno(errno);
        }
        return Failure::fromErrno(EEXIST);
    }

    int get() const { return descriptor.get(); }

    // Gives the complete, flushed file the target's name.
    std::optional<Failure> publish(const QByteArray &target, bool replacing)
    {
        if (name.isEmpty()) {
            // Linking cannot replace a file: a missing target is linked at once, an existing
            // one through a fresh name that the rename then takes away.
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(descriptor.get());
            const QByteArray linked = replacing ? temporaryName() : target;
            if (::linkat(AT_FDCWD, self.constData(), folder, linked.constData(),
                         AT_SYMLINK_FOLLOW)
                != 0)
                return Failure::fromErrno(errno);
            if (!replacing)
                return std::nullopt;
            name = linked;
        }
        if (::renameat(folder, name.constData(), folder, target.constData()) != 0)
            return Failure::fromErrno(errno);
        name.clear();
        return std::nullopt;
    }

private:
    int folder;
    Descriptor descriptor{-1};
    QByteArray name; // empty while unnamed, and once in place
};

std::optional<Failure> replace(const QByteArray &path, const struct stat *existing,
                               const QByteArray &text)
{
    const Place place = placeOf(path);
    if (place.name.isEmpty())
        return Failure::fromErrno(EISDIR);
    // O_PATH: a folder we may write but not list still takes the new file.
    const Descriptor folder(::open(place.folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid())
        return Failure::fromErrno(errno);

    NewFile file(folder.get());
    if (auto failure = file.create())
        return failure;
    if (auto failure = writeAll(file.get(), text.constData(), text.size(), 0))
        return failure;
    if (existing) {
        // Group first: a change of group clears the set-group-ID bit.
        if (::fchown(file.get(), uid_t(-1), existing->st_gid) != 0
            || ::fchmod(file.get(), existing->st_mode & 07777) != 0)
            return Failure::fromErrno(errno);
    } else if (::fchmod(file.get(), newFileMode()) != 0) {
        return Failure::fromErrno(errno);
    }
    if (auto failure = flush(file.get()))
        return failure;
    if (auto failure = file.publish(place.name, existing != nullptr))
        return failure;
    // Makes the new name itself durable; the level is in place already if this fails.
    const Descriptor listed(::openat(folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (listed.valid())
        ::fsync(listed.get());
    return std::nullopt;
}

// posix_fallocate's answers for a file system that cannot reserve space. EBADF: the C
// library's stand-in for such file systems needs to read, and the file is open for writing.
bool cannotReserve(int result)
{
    return result == EOPNOTSUPP || result == EINVAL || result == EBADF;
}

// Reserves the new length before any byte changes. Where the file system cannot reserve,
// the part past the old end is written first, which changes no old byte either. A failure
// gives the file back its old length.
std::optional<Failure> reserve(int descriptor, const QByteArray &text, off_t oldSize)
{
    const int result = ::posix_fallocate(descriptor, 0, off_t(text.size()));
    if (result == 0)
        return std::nullopt;
    std::optional<Failure> failure;
    if (!cannotReserve(result))
        failure = Failure::fromErrno(result);
    else if (text.size() > oldSize)
        failure = writeAll(descriptor, text.constData() + oldSize, text.size() - oldSize, oldSize);
    struct stat now;
    // Give the old length back; should even that fail, the reservation's failure is still
    // the one the user needs to see.
    if (failure && ::fstat(descriptor, &now) == 0 && now.st_size != oldSize
        && ::ftruncate(descriptor, oldSize) != 0) { }
    return failure;
}

std::optional<Failure> writeInPlace(const QByteArray &path, const QByteArray &text, bool create)
{
    int opened;
    do {
        opened = ::open(path.constData(),
                        O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | (create ? O_CREAT : 0),
                        0666);
    } while (opened < 0 && errno == EINTR);
    Descriptor file(opened);
    if (!file.valid())
        return Failure::fromErrno(errno);
    struct stat info;
    if (::fstat(file.get(), &info) != 0)
        return Failure::fromErrno(errno);
    if (!S_ISREG(info.st_mode))
        return notAPlainFile(S_ISDIR(info.st_mode));
    if (auto failure = reserve(file.get(), text, info.st_size))
        return failure;
    if (auto failure = writeAll(file.get(), text.constData(), text.size(), 0))
        return failure;
    if (::ftruncate(file.get(), off_t(text.size())) != 0)
        return Failure::fromErrno(errno);
    return flush(file.get());
}

} // namespace

std::optional<Failure> WriteLevelFile(const NativePath &path, const QByteArray &text)
{
    const QByteArray &target = path.bytes;
    if (target.isEmpty())
        return Failure::fromErrno(ENOENT);
    struct stat link;
    if (::lstat(target.constData(), &link) != 0) {
        if (errno != ENOENT)
            return Failure::fromErrno(errno);
        return replace(target, nullptr, text);
    }
    struct stat file;
    if (::stat(target.constData(), &file) != 0) {
        // A link to a missing file: the kernel creates the file it names.
        if (errno == ENOENT && S_ISLNK(link.st_mode))
            return writeInPlace(target, text, true);
        return Failure::fromErrno(errno);
    }
    if (!S_ISREG(file.st_mode))
        return notAPlainFile(S_ISDIR(file.st_mode));
    // A file without any write permission is read-only even to root, as a read-only file is
    // on every desktop.
    if ((file.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return Failure::fromErrno(EACCES);
    if (replacingKeepsEverything(target, link, file))
        return replace(target, &file, text);
    return writeInPlace(target, text, false);
}

} // namespace vorrin
