// Writing a file safely on Linux (a level, a picture, a map). The path is looked up once
// (pathwalk_unix.h); every check and every write after that is relative to the folder found
// then. An existing file is first refused unless it is a plain file with a write bit that this
// user may write, as the system judges it, and the file size limit allows both its old and its
// new length. Then one of two ways:
// - Replace: a private new file, complete and flushed, renamed over the old one. Taken where
//   a new file keeps everything: the old one is ours, with one name, no extended attributes
//   (ACL included), a group we can give, the inode flags a new file gets there; the folder is
//   one we may write, with no default ACL and no append-only or immutable flag. Where the
//   rename cannot be made (a bind-mounted file), the save writes in place instead.
// - Write in place: the file itself is opened, its full length reserved first so a full disk
//   fails before any byte changes, then written, cut to length and flushed. A failure after
//   the first write puts back the old bytes (where the file may be read) and the old length.
// A missing file is made as a new file, unnamed until complete, then given its name.

#include "files/safewrite.h"

#include "files/pathwalk_unix.h"
#include "files/plainfile.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace vorrin {

namespace {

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

std::optional<Failure> readAll(int descriptor, QByteArray &bytes)
{
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::pread(descriptor, bytes.data() + got, size_t(bytes.size() - got), got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Failure::fromErrno(errno);
        if (n == 0)
            break;
        got += n;
    }
    bytes.truncate(got);
    return std::nullopt;
}

std::optional<Failure> flush(int descriptor)
{
    if (::fsync(descriptor) != 0)
        return Failure::fromErrno(errno);
    return std::nullopt;
}

// The kernel holds every write to the soft file size limit, an overwrite of old bytes too.
bool pastSizeLimit(off_t length)
{
    rlimit limit;
    return ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
        && rlim_t(length) > limit.rlim_cur;
}

// What refuses an existing file before either way is taken. A file without any write
// permission is read-only even to root, as a read-only file is on every desktop. The size
// limit covers the old length as well as the new: putting old bytes back writes them again.
std::optional<Failure> refusal(const struct stat &file, qsizetype newLength)
{
    if (!S_ISREG(file.st_mode))
        return notAPlainFile(S_ISDIR(file.st_mode));
    if ((file.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return Failure::fromErrno(EACCES);
    if (pastSizeLimit(std::max(file.st_size, off_t(newLength))))
        return Failure::fromErrno(EFBIG);
    return std::nullopt;
}

// chattr's flags, less those that only tell how the file system stores the file.
constexpr int storageFlags = FS_DIRTY_FL | FS_COMPRBLK_FL | FS_HUGE_FILE_FL | FS_EXTENT_FL
    | FS_EA_INODE_FL | FS_EOFBLOCKS_FL | FS_INLINE_DATA_FL;

// None where the flags cannot be read; 0 where the file system has none.
std::optional<int> inodeFlags(int descriptor)
{
    int flags = 0;
    if (::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0)
        return flags & ~storageFlags;
    if (errno == ENOTTY || errno == EOPNOTSUPP || errno == EINVAL)
        return 0;
    return std::nullopt;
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

// A new file there starts as the old one did: no default ACL gives it other access, and no
// append-only or immutable flag keeps the rename, or the removal of a temporary name, from
// working. `listed` is the folder opened for reading; what cannot be told counts as no.
bool folderTakesNewFiles(int listed)
{
    const ssize_t acl = ::fgetxattr(listed, "system.posix_acl_default", nullptr, 0);
    if (acl >= 0 || (errno != ENODATA && errno != EOPNOTSUPP))
        return false;
    const std::optional<int> flags = inodeFlags(listed);
    return flags && (*flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) == 0;
}

// The old file's inode flags where a new file can take its place and keep everything else:
// it is ours, with one name, a group we can give, no extended attribute (the kernel stores
// no ACL that says only what the mode bits say). None where it cannot, or where that cannot
// be told. The new file's flags are compared with these once it exists.
std::optional<int> replaceableFlags(const PathEnd &end, int listed)
{
    const struct stat &file = end.info;
    if (file.st_uid != ::geteuid() || file.st_nlink != 1 || !inGroup(file.st_gid) || listed < 0
        || ::faccessat(end.folder.get(), ".", W_OK | X_OK, AT_EACCESS) != 0
        || !folderTakesNewFiles(listed))
        return std::nullopt;
    const Descriptor old(::openat(end.folder.get(), end.name.constData(),
                                  O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info;
    if (!old.valid() || ::fstat(old.get(), &info) != 0 || info.st_ino != file.st_ino
        || info.st_dev != file.st_dev)
        return std::nullopt;
    const ssize_t attributes = ::flistxattr(old.get(), nullptr, 0);
    if (attributes > 0 || (attributes < 0 && errno != EOPNOTSUPP))
        return std::nullopt;
    return inodeFlags(old.get());
}

constexpr char leftoverHead[] = ".vorrin-";
constexpr char leftoverTail[] = ".tmp";

// ".vorrin-<process id>-<random>.tmp": short whatever the target's name, so it always fits
// the file system's name limit, and naming the process that may still need it.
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
    const QByteArray middle = name.mid(qsizetype(sizeof leftoverHead) - 1,
                                       name.size() - qsizetype(sizeof leftoverHead)
                                           - qsizetype(sizeof leftoverTail) + 2);
    const qsizetype dash = middle.indexOf('-');
    bool ok = false;
    const int process = middle.left(dash).toInt(&ok);
    return ok && dash > 0 && dash + 1 < middle.size() ? pid_t(process) : 0;
}

// A save killed between naming its new file and renaming it leaves that name behind. Each
// save removes the leftovers of its own user in its folder whose process has ended.
void removeLeftovers(int folder)
{
    Descriptor listing(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listing.valid())
        return;
    DIR *entries = ::fdopendir(listing.get());
    if (!entries)
        return;
    listing.release(); // closedir closes it
    while (const dirent *entry = ::readdir(entries)) {
        if (std::strncmp(entry->d_name, leftoverHead, sizeof leftoverHead - 1) != 0)
            continue;
        const pid_t process = leftoverProcess(QByteArray(entry->d_name));
        struct stat info;
        if (process <= 0 || process == ::getpid()
            || ::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0
            || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
            continue;
        if (::kill(process, 0) != 0 && errno == ESRCH)
            ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(entries);
}

// The new file: unnamed where the file system can (nothing is left behind even by a killed
// save), else under a temporary name, removed again unless the file takes its place.
class NewFile
{
public:
    explicit NewFile(int folder) : folder(folder) { }
    ~NewFile()
    {
        if (!name.isEmpty())
            ::unlinkat(folder, name.constData(), 0);
    }
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;

    std::optional<Failure> create(mode_t mode)
    {
        // Linking an unnamed file needs its name under /proc.
        if (::access("/proc/self/fd", X_OK) == 0) {
            descriptor.reset(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
            if (descriptor.valid())
                return std::nullopt;
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
                return Failure::fromErrno(errno);
        }
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray candidate = temporaryName();
            descriptor.reset(
                ::openat(folder, candidate.constData(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode));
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

    // Gives the complete, flushed file the target's name where that name is still free.
    std::optional<Failure> publishAsNew(const QByteArray &target)
    {
        if (name.isEmpty())
            return link(target);
        int renamed
            = ::renameat2(folder, name.constData(), folder, target.constData(), RENAME_NOREPLACE);
        if (renamed != 0 && errno == EINVAL)
            renamed = ::renameat(folder, name.constData(), folder, target.constData());
        return renamed == 0 ? named() : Failure::fromErrno(errno);
    }

    // Puts the complete, flushed file in the old file's place, in one step.
    std::optional<Failure> publishOver(const QByteArray &target)
    {
        if (name.isEmpty()) {
            // Linking cannot replace a file: the file is linked under a temporary name that
            // the rename then takes away.
            const QByteArray linked = temporaryName();
            if (auto failure = link(linked))
                return failure;
            name = linked;
        }
        if (::renameat2(folder, name.constData(), folder, target.constData(), 0) != 0)
            return Failure::fromErrno(errno);
        return named();
    }

private:
    // Gives the unnamed file its first name.
    std::optional<Failure> link(const QByteArray &linked)
    {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(descriptor.get());
        if (::linkat(AT_FDCWD, self.constData(), folder, linked.constData(), AT_SYMLINK_FOLLOW)
            != 0)
            return Failure::fromErrno(errno);
        return std::nullopt;
    }

    // The file is in place: no name of its own is left to remove.
    std::optional<Failure> named()
    {
        name.clear();
        return std::nullopt;
    }

    int folder;
    Descriptor descriptor;
    QByteArray name; // empty while unnamed, and once in place
};

// Flushes the folder once the file has its name, which makes the name itself durable; the
// level is in place already, so a failure here is not reported.
void flushName(int listed)
{
    if (listed >= 0)
        ::fsync(listed);
}

// Made as any program makes a file (mode 0666, cut by the umask or by the folder's default
// ACL), with nothing under the target's name until it is complete.
std::optional<Failure> createNew(const PathEnd &end, int listed, const QByteArray &text)
{
    if (pastSizeLimit(text.size()))
        return Failure::fromErrno(EFBIG);
    NewFile file(end.folder.get());
    if (auto failure = file.create(0666))
        return failure;
    if (auto failure = writeAll(file.get(), text.constData(), text.size(), 0))
        return failure;
    if (auto failure = flush(file.get()))
        return failure;
    if (auto failure = file.publishAsNew(end.name))
        return failure;
    flushName(listed);
    return std::nullopt;
}

// What replacing answered: done, failed, or the file is to be written in place after all.
struct Replaced {
    bool inPlaceInstead = false;
    std::optional<Failure> failure;
};

Replaced replace(const PathEnd &end, int listed, int oldFlags, const QByteArray &text)
{
    NewFile file(end.folder.get());
    if (auto failure = file.create(0600))
        return {false, failure};
    // Flags the folder gives every new file, or none the old file had: writing in place
    // keeps them as they are.
    if (inodeFlags(file.get()) != oldFlags)
        return {true, std::nullopt};
    if (auto failure = writeAll(file.get(), text.constData(), text.size(), 0))
        return {false, failure};
    // Group first: a change of group clears the set-group-ID bit.
    if (::fchown(file.get(), uid_t(-1), end.info.st_gid) != 0
        || ::fchmod(file.get(), end.info.st_mode & 07777) != 0)
        return {false, Failure::fromErrno(errno)};
    std::optional<Failure> failure = flush(file.get());
    if (!failure)
        failure = file.publishOver(end.name);
    if (!failure)
        flushName(listed);
    // A file mounted over its name cannot be renamed over.
    if (failure && (failure->number == EBUSY || failure->number == EXDEV))
        return {true, std::nullopt};
    return {false, failure};
}

// Gives a file whose write failed its old length back, and says whether it could. Where it
// could not, the old bytes are followed by what the write reserved or wrote past them: the file
// is longer than it was. The write's own failure is still the one the user needs to see, so
// this one is never reported.
bool putBackLength(int descriptor, off_t oldSize)
{
    return ::ftruncate(descriptor, oldSize) == 0;
}

// posix_fallocate's answers for a file system that cannot reserve space. EBADF: the C
// library's stand-in for such file systems needs to read, and the file may be open for
// writing only.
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
    if (failure && ::fstat(descriptor, &now) == 0 && now.st_size != oldSize)
        (void)putBackLength(descriptor, oldSize);
    return failure;
}

// Puts back what a failed write changed: the old bytes it wrote over and the old length.
// The first failure is the one the user needs to see, so these are not reported.
void restore(int descriptor, const QByteArray &oldBytes, off_t oldSize)
{
    (void)writeAll(descriptor, oldBytes.constData(), oldBytes.size(), 0);
    if (putBackLength(descriptor, oldSize))
        ::fsync(descriptor);
}

std::optional<Failure> writeInPlace(const PathEnd &end, const QByteArray &text)
{
    // Opened for reading too where the file allows, so that a failed write can be undone.
    const auto open = [&end](int mode) {
        int opened;
        do {
            opened = ::openat(end.folder.get(), end.name.constData(),
                              mode | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        } while (opened < 0 && errno == EINTR);
        return opened;
    };
    Descriptor file(open(O_RDWR));
    const bool readable = file.valid();
    if (!readable && errno == EACCES)
        file.reset(open(O_WRONLY));
    if (!file.valid())
        return Failure::fromErrno(errno);
    struct stat info;
    if (::fstat(file.get(), &info) != 0)
        return Failure::fromErrno(errno);
    if (auto failure = refusal(info, text.size()))
        return failure;
    QByteArray oldBytes(readable ? qsizetype(std::min(info.st_size, off_t(text.size()))) : 0,
                        Qt::Uninitialized);
    if (auto failure = readAll(file.get(), oldBytes))
        return failure;
    if (auto failure = reserve(file.get(), text, info.st_size))
        return failure;
    std::optional<Failure> failure = writeAll(file.get(), text.constData(), text.size(), 0);
    if (!failure && ::ftruncate(file.get(), off_t(text.size())) != 0)
        failure = Failure::fromErrno(errno);
    if (!failure)
        failure = flush(file.get());
    if (failure)
        restore(file.get(), oldBytes, info.st_size);
    return failure;
}

} // namespace

std::optional<Failure> WriteFileSafely(const NativePath &path, const QByteArray &text)
{
    auto found = findPath(path.bytes);
    if (const auto *failure = std::get_if<Failure>(&found))
        return *failure;
    const PathEnd &end = std::get<PathEnd>(found);
    const Descriptor listed(::openat(end.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    removeLeftovers(end.folder.get());
    if (!end.file.valid())
        return createNew(end, listed.get(), text);
    if (auto failure = refusal(end.info, text.size()))
        return failure;
    if (::faccessat(end.folder.get(), end.name.constData(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW)
        != 0)
        return Failure::fromErrno(errno);
    if (const std::optional<int> flags = replaceableFlags(end, listed.get())) {
        Replaced replaced = replace(end, listed.get(), *flags, text);
        if (!replaced.inPlaceInstead)
            return replaced.failure;
    }
    return writeInPlace(end, text);
}

} // namespace vorrin
