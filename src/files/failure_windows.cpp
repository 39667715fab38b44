// Failures on Windows, numbered and described by the system, as a Windows program reports
// them. The few errno values that shared code gives stand for the Windows error of the same
// meaning, so the whole program keeps one numbering.

#include "files/win32.h"

#include <cerrno>
#include <cstring>

namespace vorrin {

Failure windowsFailure(DWORD error)
{
    wchar_t *text = nullptr;
    const DWORD length
        = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                             | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, error, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString description = length ? QString::fromWCharArray(text, int(length)).trimmed()
                                 : QStringLiteral("Unknown error");
    LocalFree(text);
    return {int(error), description};
}

Failure lastWindowsFailure()
{
    return windowsFailure(GetLastError());
}

namespace {

DWORD windowsError(int error)
{
    switch (error) {
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case EACCES:
        return ERROR_ACCESS_DENIED;
    case EISDIR:
        return ERROR_ACCESS_DENIED; // what CreateFileW says of a folder
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case EFBIG:
        return ERROR_FILE_TOO_LARGE;
    case EILSEQ:
        return ERROR_NO_UNICODE_TRANSLATION;
    default:
        return ERROR_INVALID_PARAMETER;
    }
}

} // namespace

Failure Failure::fromErrno(int error)
{
    return windowsFailure(windowsError(error));
}

bool Failure::isMissing() const
{
    return DWORD(number) == ERROR_FILE_NOT_FOUND || DWORD(number) == ERROR_PATH_NOT_FOUND;
}

} // namespace vorrin
