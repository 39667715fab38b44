/*
 * Writes, reads, flushes and cuts a file through a descriptor that the caller keeps open. Reads
 * and writes name their own offset, so the descriptor's file position is neither used nor moved.
 */
#include "files/fileio_unix.h"

#include <cerrno>

#include <unistd.h>

namespace vorrin {

namespace {

// Makes `call` again while it is interrupted; its failure, if any.
template<typename Call>
std::optional<Failure> uninterrupted(Call call)
{
    int result;
    do {
        result = call();
    } while (result != 0 && errno == EINTR);
    if (result != 0)
        return Failure::fromErrno(errno);
    return std::nullopt;
}

} // namespace

std::optional<Failure> writeAll(int descriptor, const QByteArray &bytes, off_t at)
{
    return writeAll(descriptor, bytes.constData(), bytes.size(), at);
}

std::optional<Failure> writeAll(int descriptor, const char *data, qsizetype size, off_t at)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(descriptor, data, size_t(size), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Failure::fromErrno(errno);
        // A return of 0 sets no errno, so EIO is given in its place.
        if (n == 0)
            return Failure::fromErrno(EIO);
        // After 4 of 10 bytes at offset 0, the next call writes 6 at offset 4.
        data += n;
        size -= n;
        at += n;
    }
    return std::nullopt;
}

std::optional<Failure> readWhole(int descriptor, QByteArray &bytes)
{
    bytes.clear();
    char buffer[64 * 1024];
    for (;;) {
        // The bytes gathered so far give the next offset; on a failure they stay in `bytes`.
        const ssize_t n = ::pread(descriptor, buffer, sizeof buffer, off_t(bytes.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Failure::fromErrno(errno);
        if (n == 0)
            return std::nullopt;
        bytes.append(buffer, n);
    }
}

std::optional<Failure> flush(int descriptor)
{
    return uninterrupted([descriptor] { return ::fsync(descriptor); });
}

std::optional<Failure> cutTo(int descriptor, off_t length)
{
    return uninterrupted([descriptor, length] { return ::ftruncate(descriptor, length); });
}

} // namespace vorrin
