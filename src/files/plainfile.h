#pragma once
// A plain file opened for reading without ever blocking: folders, FIFOs, devices and
// sockets are refused before anything is read from them.

#include "failure.h"

#include <QString>

#include <optional>

class QFile;

namespace vorrin {

class PlainFile
{
public:
    PlainFile() = default;
    ~PlainFile();
    PlainFile(const PlainFile &) = delete;
    PlainFile &operator=(const PlainFile &) = delete;

    std::optional<Failure> openForReading(const QString &path);
    // Reads up to `size` bytes; `got` is 0 at the end of the file.
    std::optional<Failure> read(char *buffer, qsizetype size, qsizetype &got);

private:
#ifdef Q_OS_UNIX
    int descriptor = -1;
#else
    QFile *file = nullptr;
#endif
};

// The failure for a path that exists but is not a plain file.
Failure notAPlainFile(bool isFolder);

// Opens the plain file at path and hands its bytes to take(const char *, qsizetype) in
// chunks, until the end of the file or until take returns false.
template<typename Take>
std::optional<Failure> readPlainFile(const QString &path, Take &&take)
{
    PlainFile file;
    if (auto failure = file.openForReading(path))
        return failure;
    char buffer[64 * 1024];
    for (;;) {
        qsizetype got = 0;
        if (auto failure = file.read(buffer, sizeof buffer, got))
            return failure;
        if (got == 0 || !take(static_cast<const char *>(buffer), got))
            return std::nullopt;
    }
}

} // namespace vorrin
