/*
 * Writes, flushes and resizes an open file through the handle's own position, which is set before
 * a write or a resize. The first step that fails ends the call with its Windows error.
 */
#include "files/fileio_windows.h"

#include "files/win32.h"

namespace vorrin {

namespace {

std::optional<Failure> seek(HANDLE file, qint64 at)
{
    LARGE_INTEGER position;
    position.QuadPart = at;
    if (!SetFilePointerEx(file, position, nullptr, FILE_BEGIN))
        return lastWindowsFailure();
    return std::nullopt;
}

} // namespace

std::optional<Failure> writeAll(HANDLE file, const QByteArray &bytes)
{
    if (auto failure = seek(file, 0))
        return failure;
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        DWORD written = 0;
        if (!WriteFile(file, data, DWORD(left), &written, nullptr))
            return lastWindowsFailure();
        // WriteFile succeeded here, so the last error would not describe this case.
        if (written == 0)
            return windowsFailure(ERROR_WRITE_FAULT);
        data += written;
        left -= qsizetype(written);
    }
    return std::nullopt;
}

std::optional<Failure> flush(HANDLE file)
{
    if (!FlushFileBuffers(file))
        return lastWindowsFailure();
    return std::nullopt;
}

std::optional<Failure> setLength(HANDLE file, qint64 length)
{
    // SetEndOfFile cuts or extends the file at the current position, so the seek must come first.
    if (auto failure = seek(file, length))
        return failure;
    if (!SetEndOfFile(file))
        return lastWindowsFailure();
    return std::nullopt;
}

} // namespace vorrin
