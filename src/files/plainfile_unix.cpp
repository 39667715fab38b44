#include "files/plainfile.h"

#include "files/pathwalk_unix.h"

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorrin {

Failure notAPlainFile(bool isFolder)
{
    return Failure::fromErrno(isFolder ? EISDIR : EINVAL);
}

namespace {

// A pipe has no size to look at: its length is counted as it is read.
std::optional<Failure> checkPlain(const struct stat &info, PlainFile::Pipes pipes, qint64 limit)
{
    if (S_ISFIFO(info.st_mode) && pipes == PlainFile::Pipes::Taken)
        return std::nullopt;
    if (!S_ISREG(info.st_mode))
        return notAPlainFile(S_ISDIR(info.st_mode));
    if (info.st_size > limit)
        return Failure::fromErrno(EFBIG);
    return std::nullopt;
}

} // namespace

std::optional<Failure> PlainFile::openForReading(const NativePath &path, Pipes pipes,
                                                 qint64 sizeLimit)
{
    limit = sizeLimit;
    // Found as saving finds it: a link another user planted in a shared folder is refused.
    auto found = findPath(path.bytes);
    if (const auto *failure = std::get_if<Failure>(&found))
        return *failure;
    const PathEnd &end = std::get<PathEnd>(found);
    if (!end.file.valid())
        return Failure::fromErrno(ENOENT);
    // Looking before opening keeps us from opening a device at all, and O_NONBLOCK keeps a
    // FIFO from blocking the open, whether it was asked for or swapped in between; a FIFO
    // that is taken waits for its writer in read().
    if (auto failure = checkPlain(end.info, pipes, limit))
        return failure;
    do {
        descriptor.reset(::openat(end.folder.get(), end.name.constData(),
                                  O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    } while (!descriptor.valid() && errno == EINTR);
    if (!descriptor.valid())
        return Failure::fromErrno(errno);
    return opened(pipes);
}

std::optional<Failure> PlainFile::opened(Pipes pipes)
{
    struct stat info;
    if (::fstat(descriptor.get(), &info) != 0)
        return Failure::fromErrno(errno);
    pipe = S_ISFIFO(info.st_mode);
    awaitWriter = pipe;
    return checkPlain(info, pipes, limit);
}

std::optional<FileIdentity> PlainFile::identity() const
{
    struct stat info;
    if (::fstat(descriptor.get(), &info) != 0)
        return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

std::optional<Failure> PlainFile::openDescriptor(int held)
{
    // A descriptor of our own to close; the file's flags are shared and left as they are.
    descriptor.reset(::fcntl(held, F_DUPFD_CLOEXEC, 0));
    if (!descriptor.valid())
        return Failure::fromErrno(errno);
    return opened(Pipes::Taken);
}

namespace {

// Waits until the pipe has bytes, or its writer has closed it. A FIFO opened before any writer
// reads as ended until one comes, but the system reports no hang-up for it until a writer has
// been and gone: waiting here first is waiting for the writer, as cat does. A pipe whose writer
// is gone never waits.
std::optional<Failure> waitForBytes(int descriptor)
{
    pollfd waiting{descriptor, POLLIN, 0};
    if (::poll(&waiting, 1, -1) < 0 && errno != EINTR)
        return Failure::fromErrno(errno);
    return std::nullopt;
}

} // namespace

std::optional<Failure> PlainFile::read(char *buffer, qsizetype size, qsizetype &got)
{
    if (awaitWriter) {
        awaitWriter = false;
        if (auto failure = waitForBytes(descriptor.get()))
            return failure;
    }
    for (;;) {
        const ssize_t n = ::read(descriptor.get(), buffer, size_t(size));
        if (n >= 0) {
            got = n;
            return std::nullopt;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return Failure::fromErrno(errno);
        // Waiting on anything but a pipe may never end: a kernel file that the system calls
        // regular answers "try again" until something happens in the kernel.
        if (!pipe)
            return notAPlainFile(false);
        // A pipe without bytes yet whose writer is still there.
        if (auto failure = waitForBytes(descriptor.get()))
            return failure;
    }
}

} // namespace vorrin
