// Reading a plain file on Windows. Only disk files are read (GetFileType), and a file over
// the limit is refused by its size before any byte is read. The open handle is kept as a C
// run-time descriptor, which owns it and closes it with the file.

#include "files/plainfile.h"
#include "files/win32.h"

#include <fcntl.h>
#include <io.h>

namespace vorrin {

Failure notAPlainFile(bool isFolder)
{
    return isFolder ? windowsFailure(ERROR_ACCESS_DENIED) : windowsFailure(ERROR_NOT_SUPPORTED);
}

namespace {

// Whether an open handle may be read: a disk file within the limit, or a pipe where pipes are
// taken (it ends when its writer closes it, and is read no further than a file may be long).
std::optional<Failure> readable(HANDLE file, PlainFile::Pipes pipes, qint64 limit)
{
    const DWORD type = GetFileType(file);
    if (type == FILE_TYPE_PIPE && pipes == PlainFile::Pipes::Taken)
        return std::nullopt;
    if (type != FILE_TYPE_DISK)
        return notAPlainFile(false);
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size))
        return lastWindowsFailure();
    if (size.QuadPart > limit)
        return windowsFailure(ERROR_FILE_TOO_LARGE);
    return std::nullopt;
}

} // namespace

std::optional<Failure> PlainFile::openForReading(const NativePath &path, Pipes pipes,
                                                 qint64 sizeLimit)
{
    limit = sizeLimit;
    const DWORD attributes = GetFileAttributesW(wideName(path));
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return lastWindowsFailure();
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return notAPlainFile(true);
    // Other programs may go on reading and writing it; we only read it once, whole.
    Handle file(CreateFileW(wideName(path), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid())
        return lastWindowsFailure();
    if (auto failure = readable(file.get(), pipes, limit))
        return failure;
    descriptor.reset(::_open_osfhandle(reinterpret_cast<intptr_t>(file.get()), _O_RDONLY));
    if (!descriptor.valid())
        return windowsFailure(ERROR_TOO_MANY_OPEN_FILES);
    file.release(); // the descriptor owns it now
    return std::nullopt;
}

std::optional<Failure> PlainFile::openDescriptor(int held)
{
    const HANDLE file = reinterpret_cast<HANDLE>(::_get_osfhandle(held));
    if (file == INVALID_HANDLE_VALUE)
        return windowsFailure(ERROR_INVALID_HANDLE);
    if (auto failure = readable(file, Pipes::Taken, limit))
        return failure;
    // A descriptor of our own, so the held one stays open for the process.
    descriptor.reset(::_dup(held));
    if (!descriptor.valid())
        return windowsFailure(ERROR_TOO_MANY_OPEN_FILES);
    return std::nullopt;
}

std::optional<FileIdentity> PlainFile::identity() const
{
    const HANDLE file = reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor.get()));
    BY_HANDLE_FILE_INFORMATION information;
    if (file == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(file, &information))
        return std::nullopt;
    return FileIdentity{information.dwVolumeSerialNumber,
                        (quint64(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

std::optional<Failure> PlainFile::read(char *buffer, qsizetype size, qsizetype &got)
{
    const HANDLE file = reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor.get()));
    DWORD n = 0;
    if (!ReadFile(file, buffer, DWORD(size), &n, nullptr)) {
        if (GetLastError() == ERROR_BROKEN_PIPE) { // the writer has closed the pipe: its end
            got = 0;
            return std::nullopt;
        }
        return lastWindowsFailure();
    }
    got = qsizetype(n);
    return std::nullopt;
}

} // namespace vorrin
