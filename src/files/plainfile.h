#pragma once
// A plain file opened for reading that always ends: folders, FIFOs, devices and sockets are
// refused before anything is read from them, and so is a file larger than a level file can
// sensibly be. The command-line tools take pipes too, standard input among them: a pipe ends
// when its writer closes it, and is read no further than a file may be long.

#include "files/descriptor.h"
#include "files/failure.h"
#include "files/nativepath.h"

#include <QString>

#include <cerrno>
#include <optional>
#include <variant>

namespace vorrin {

// A level file is 330 bytes; anything over this is refused with EFBIG before it is read,
// and reading stops here for a file that grows meanwhile.
inline constexpr qint64 plainFileLimit = 1024 * 1024;

class PlainFile
{
public:
    PlainFile() = default;
    PlainFile(const PlainFile &) = delete;
    PlainFile &operator=(const PlainFile &) = delete;

    // Whether a pipe (a FIFO named by path) is read like a file.
    enum class Pipes { Refused, Taken };

    // Follows links as saving does: one that another user planted in a shared sticky folder
    // is refused.
    std::optional<Failure> openForReading(const NativePath &path, Pipes pipes = Pipes::Refused);
    // A descriptor the process holds open, such as standard input: a plain file or a pipe.
    // It stays open for the process.
    std::optional<Failure> openDescriptor(int held);
    // Reads up to `size` bytes; `got` is 0 at the end of the file. A pipe is waited on until
    // it has bytes or its writer has closed it.
    std::optional<Failure> read(char *buffer, qsizetype size, qsizetype &got);

private:
    std::optional<Failure> opened(PlainFile::Pipes pipes);

    Descriptor descriptor;
    bool awaitWriter = false; // a pipe not read yet: it may have no writer so far
};

// The failure for a path that exists but is not a plain file.
Failure notAPlainFile(bool isFolder);

// Hands the bytes of an open file to take(const char *, qsizetype) in chunks, until the end
// of the file or until take returns false. More than plainFileLimit bytes fail with EFBIG,
// after the first plainFileLimit have been handed over.
template<typename Take>
std::optional<Failure> readOpenFile(PlainFile &file, Take &&take)
{
    char buffer[64 * 1024];
    qint64 total = 0;
    for (;;) {
        qsizetype got = 0;
        // One byte past the limit tells a file that grew from one that ends there.
        const qsizetype wanted = qsizetype(qMin<qint64>(sizeof buffer, plainFileLimit + 1 - total));
        if (auto failure = file.read(buffer, wanted, got))
            return failure;
        if (got == 0)
            return std::nullopt;
        total += got;
        if (total > plainFileLimit)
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
