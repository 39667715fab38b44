// Writing a file in place, where a new file could not carry what the old one is (its other
// names, its owner, an attribute or flag): the file is opened without emptying it and all its
// old bytes are read; its new length is reserved, so that a full disk fails before any byte
// changes; the new bytes are written and flushed, and only then is the file cut to the new
// length and flushed again. A failure at any step puts every old byte back and the old length,
// or says that they could not be.
//
// A reader of the file meanwhile may see part of each level: the one way that is never
// atomic, which is why it is taken only where replacing cannot keep the file as it was.

#include "files/saveways_linux.h"

#include "files/fileio_unix.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorrin {

namespace {

Failure notPutBack(Failure failure)
{
    failure.description += QStringLiteral(", and the file could not be put back as it was");
    return failure;
}

int openTarget(const PathEnd &end, int mode)
{
    int opened;
    do {
        opened = ::openat(end.folder.get(), end.name.constData(),
                          mode | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    } while (opened < 0 && errno == EINTR);
    return opened;
}

// Whether the file's length is `length` again, after a step that may have changed it.
bool lengthPutBack(int descriptor, off_t length)
{
    struct stat now;
    return ::fstat(descriptor, &now) == 0 && (now.st_size == length || !cutTo(descriptor, length));
}

// fallocate's answers for a file system that cannot reserve space past a file's end.
bool cannotReserve(int error)
{
    return error == EOPNOTSUPP || error == ENOSYS || error == EINVAL;
}

// Reserves the new length before any byte changes, keeping the old length: a save killed
// here leaves the old bytes as they were. Where the file system cannot reserve, the part past
// the old end is written first, which changes no old byte either.
std::optional<Failure> reserve(int descriptor, const QByteArray &text, off_t oldSize)
{
    int result;
    do {
        result = ::fallocate(descriptor, FALLOC_FL_KEEP_SIZE, 0, off_t(text.size()));
    } while (result != 0 && errno == EINTR);
    if (result == 0)
        return std::nullopt;
    std::optional<Failure> failure;
    if (!cannotReserve(errno))
        failure = Failure::fromErrno(errno);
    else if (text.size() > oldSize)
        failure = writeAll(descriptor, text.constData() + oldSize, text.size() - oldSize, oldSize);
    if (failure && !lengthPutBack(descriptor, oldSize))
        return notPutBack(*failure);
    return failure;
}

// The new bytes, durable before the cut to their length, which is durable too.
std::optional<Failure> overwrite(int descriptor, const QByteArray &text, off_t oldSize)
{
    if (auto failure = writeAll(descriptor, text))
        return failure;
    if (auto failure = flush(descriptor))
        return failure;
    if (oldSize <= text.size())
        return std::nullopt;
    if (auto failure = cutTo(descriptor, off_t(text.size())))
        return failure;
    return flush(descriptor);
}

// Whether every old byte and the old length are back, and on the disk.
bool putBack(int descriptor, const QByteArray &oldBytes)
{
    return !writeAll(descriptor, oldBytes) && lengthPutBack(descriptor, off_t(oldBytes.size()))
        && !flush(descriptor);
}

} // namespace

std::optional<Failure> writeInPlace(const PathEnd &end, const TargetFacts &old,
                                    const QByteArray &text)
{
    // Opened for reading too where the file allows, so that a failed write can be undone.
    Descriptor file(openTarget(end, O_RDWR));
    const bool readable = file.valid();
    if (!readable && errno == EACCES)
        file.reset(openTarget(end, O_WRONLY));
    if (!file.valid())
        return Failure::fromErrno(errno);
    struct stat info;
    if (::fstat(file.get(), &info) != 0)
        return Failure::fromErrno(errno);
    // Another file put under the name since the facts were gathered was never looked at.
    if (std::pair<quint64, quint64>(info.st_dev, info.st_ino) != old.identity)
        return Failure::fromErrno(EAGAIN);
    QByteArray oldBytes;
    if (readable) {
        if (auto failure = readWhole(file.get(), oldBytes))
            return failure;
        // Bytes that could not be read could not be put back.
        if (oldBytes.size() != info.st_size)
            return Failure::fromErrno(EIO);
    }
    const off_t oldSize = info.st_size;
    if (auto failure = reserve(file.get(), text, oldSize))
        return failure;
    std::optional<Failure> failure = overwrite(file.get(), text, oldSize);
    if (failure && !(readable && putBack(file.get(), oldBytes)))
        return notPutBack(*failure);
    return failure;
}

} // namespace vorrin
