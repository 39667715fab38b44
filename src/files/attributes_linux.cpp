/*
 * Reads a file's extended attributes and inode flags, through an open descriptor or a path. Both
 * attributesOf forms wrap their system calls in lambdas for attributesBy, which fetches the name
 * list and then each value through answerOf. An empty optional means failure, while a file system
 * without such attributes or flags yields an empty list or 0.
 */
#include "files/attributes_linux.h"

#include <cerrno>

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>

namespace vorrin {

namespace {

// Masked out of what inodeFlags returns.
constexpr int storageFlags = FS_DIRTY_FL | FS_COMPRBLK_FL | FS_HUGE_FILE_FL | FS_EXTENT_FL
    | FS_EA_INODE_FL | FS_EOFBLOCKS_FL | FS_INLINE_DATA_FL;

// What `read(buffer, size)` answers as listxattr and getxattr do, into a buffer as large as
// it needs; none, with errno set, where it fails. Names and values are mostly short.
template<typename Read>
std::optional<QByteArray> answerOf(Read read)
{
    char small[1024];
    ssize_t got = read(small, sizeof small);
    if (got >= 0)
        return QByteArray(small, got);
    if (errno != ERANGE)
        return std::nullopt;
    // A 1500-byte answer fails the first read with ERANGE, so its size is asked for and a second
    // read fetches it. If it has grown in between, that read fails too.
    const ssize_t size = read(nullptr, 0);
    if (size < 0)
        return std::nullopt;
    QByteArray large(qsizetype(size), Qt::Uninitialized);
    got = read(large.data(), size_t(size));
    if (got < 0)
        return std::nullopt;
    // The answer may have shrunk since its size was asked.
    large.truncate(got);
    return large;
}

// `list(buffer, size)` and `get(name, buffer, size)` as listxattr and getxattr answer them.
template<typename List, typename Get>
std::optional<QList<SavedAttribute>> attributesBy(List list, Get get)
{
    const std::optional<QByteArray> names = answerOf(list);
    if (!names)
        return errno == EOPNOTSUPP ? std::make_optional(QList<SavedAttribute>()) : std::nullopt;
    QList<SavedAttribute> attributes;
    // Each name ends in a zero byte, so two names split into three pieces, the last one empty.
    for (const QByteArray &name : names->split('\0')) {
        // A value that can't be read doesn't fail the list: its name stays, paired with none.
        if (!name.isEmpty())
            attributes.append({name, answerOf([&name, &get](char *value, size_t size) {
                                   return get(name.constData(), value, size);
                               })});
    }
    return attributes;
}

} // namespace

std::optional<QList<SavedAttribute>> attributesOf(int descriptor)
{
    return attributesBy([descriptor](char *names,
                                     size_t size) { return ::flistxattr(descriptor, names, size); },
                        [descriptor](const char *name, char *value, size_t size) {
                            return ::fgetxattr(descriptor, name, value, size);
                        });
}

std::optional<QList<SavedAttribute>> attributesOf(const QByteArray &path)
{
    return attributesBy([&path](char *names,
                                size_t size) { return ::listxattr(path.constData(), names, size); },
                        [&path](const char *name, char *value, size_t size) {
                            return ::getxattr(path.constData(), name, value, size);
                        });
}

std::optional<int> inodeFlags(int descriptor)
{
    int flags = 0;
    if (::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0)
        return flags & ~storageFlags;
    // These errors are taken to mean that the file has no inode flags to report; others count as
    // failure.
    if (errno == ENOTTY || errno == EOPNOTSUPP || errno == EINVAL)
        return 0;
    return std::nullopt;
}

QByteArray descriptorName(int descriptor)
{
    // Lets a call that takes only a path reach the open file; it works only while the descriptor
    // stays open.
    return "/proc/self/fd/" + QByteArray::number(descriptor);
}

} // namespace vorrin
