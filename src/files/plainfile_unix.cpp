#include "files/plainfile.h"

#include "files/pathwalk_unix.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorrin {

Failure notAPlainFile(bool isFolder)
{
    return Failure::fromErrno(isFolder ? EISDIR : EINVAL);
}

static std::optional<Failure> checkPlain(const struct stat &info)
{
    if (!S_ISREG(info.st_mode))
        return notAPlainFile(S_ISDIR(info.st_mode));
    if (info.st_size > plainFileLimit)
        return Failure::fromErrno(EFBIG);
    return std::nullopt;
}

PlainFile::~PlainFile()
{
    if (descriptor >= 0)
        ::close(descriptor);
}

std::optional<Failure> PlainFile::openForReading(const NativePath &path)
{
    // Found as saving finds it: a link another user planted in a shared folder is refused.
    auto found = findPath(path.bytes);
    if (const auto *failure = std::get_if<Failure>(&found))
        return *failure;
    const PathEnd &end = std::get<PathEnd>(found);
    if (!end.file.valid())
        return Failure::fromErrno(ENOENT);
    // Looking before opening keeps us from opening a device at all, and O_NONBLOCK keeps a
    // FIFO swapped in between from blocking the open.
    if (auto failure = checkPlain(end.info))
        return failure;
    do {
        descriptor = ::openat(end.folder.get(), end.name.constData(),
                              O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        return Failure::fromErrno(errno);
    struct stat info;
    if (::fstat(descriptor, &info) != 0)
        return Failure::fromErrno(errno);
    return checkPlain(info);
}

std::optional<Failure> PlainFile::read(char *buffer, qsizetype size, qsizetype &got)
{
    ssize_t n;
    do {
        n = ::read(descriptor, buffer, size_t(size));
    } while (n < 0 && errno == EINTR);
    if (n < 0)
        return Failure::fromErrno(errno);
    got = n;
    return std::nullopt;
}

} // namespace vorrin
