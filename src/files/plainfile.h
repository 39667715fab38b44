#pragma once
// A plain file opened for reading that always ends: folders, FIFOs, devices and sockets are
// refused before anything is read from them, and so is a file larger than a level file can
// sensibly be. The command-line tools take pipes too, standard input among them: a pipe ends
// when its writer closes it, and is read no further than a file may be long. Only a pipe is
// ever waited on: a file that has no bytes yet and says so (a kernel file such as /proc/kmsg)
// is refused as a device is.

#include "files/descriptor.h"
#include "files/failure.h"
#include "files/nativepath.h"

#include <QString>

#include <cerrno>
#include <optional>
#include <utility>
#include <variant>

namespace vorrin {

// A level file is 330 bytes; anything over this is refused with EFBIG before it is read,
// and reading stops here for a file that grows meanwhile.
inline constexpr qint64 plainFileLimit = 1024 * 1024;

// A file whatever its name: its device (or volume) and its number there.
using FileIdentity = std::pair<quint64, quint64>;

class PlainFile
{
public:
    PlainFile() = default;
    PlainFile(const PlainFile &) = delete;
    PlainFile &operator=(const PlainFile &) = delete;

    // Whether a pipe (a FIFO named by path) is read like a file.
    enum class Pipes { Refused, Taken };

    // Follows links as saving does: one that another user planted in a shared sticky folder
    // is refused. A file over `sizeLimit` bytes is refused, and read no further than that.
    std::optional<Failure> openForReading(const NativePath &path, Pipes pipes = Pipes::Refused,
                                          qint64 sizeLimit = plainFileLimit);
    // A descriptor the process holds open, such as standard input: a plain file or a pipe.
    // It stays open for the process.
    std::optional<Failure> openDescriptor(int held);
    // Reads up to `size` bytes; `got` is 0 at the end of the file. A pipe is waited on until
    // it has bytes or its writer has closed it.
    std::optional<Failure> read(char *buffer, qsizetype size, qsizetype &got);

    qint64 sizeLimit() const { return limit; }
    // The open file's identity; none where the system cannot tell it.
    std::optional<FileIdentity> identity() const;

private:
    std::optional<Failure> opened(PlainFile::Pipes pipes);

    Descriptor descriptor;
    qint64 limit = plainFileLimit;
    bool pipe = false;        // a pipe or FIFO, the one kind of file that is waited on
    bool awaitWriter = false; // a pipe not read yet: it may have no writer so far
};

// The failure for a path that exists but is not a plain file.
Failure notAPlainFile(bool isFolder);

// Hands the bytes of an open file to take(const char *, qsizetype) in chunks, until the end
// of the file or until take returns false. More than the file's size limit fail with EFBIG,
// after the bytes up to the limit have been handed over.
template<typename Take>
std::optional<Failure> readOpenFile(PlainFile &file, Take &&take)
{
    char buffer[64 * 1024];
    qint64 total = 0;
    for (;;) {
        qsizetype got = 0;
        // One byte past the limit tells a file that grew from one that ends there.
        const qint64 left = file.sizeLimit() - total;
        const qsizetype wanted = left < qint64(sizeof buffer) ? qsizetype(left + 1) : sizeof buffer;
        if (auto failure = file.read(buffer, wanted, got))
            return failure;
        if (got == 0)
            return std::nullopt;
        total += got;
        if (total > file.sizeLimit())
            return Failure::fromErrno(EFBIG);
        if (!take(static_cast<const char *>(buffer), got))
            return std::nullopt;
    }
}

// Opens the plain file at path and reads it as readOpenFile does.
template<typename Take>
std::optional<Failure> readPlainFile(const NativePath &path, Take &&take)
{
    PlainFile file;
    if (auto failure = file.openForReading(path))
        return failure;
    return readOpenFile(file, std::forward<Take>(take));
}

template<typename Take>
std::optional<Failure> readPlainFile(const QString &path, Take &&take)
{
    return withNativePath(path, [&take](const NativePath &native) {
        return readPlainFile(native, std::forward<Take>(take));
    });
}

} // namespace vorrin
