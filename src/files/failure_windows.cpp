// Failures on Windows, numbered and described by the system, as a Windows program reports
// them. The few errno values that shared code gives stand for the Windows error of the same
// meaning, so the whole program keeps one numbering.

#include "files/win32.h"

#include "files/errortext_windows.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace vorrin {

Failure windowsFailure(DWORD error)
{
    return {int(error), QString::fromStdWString(errorText(error))};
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

Failure Failure::timedOut(QString description)
{
    return {int(ERROR_TIMEOUT), std::move(description)};
}

bool Failure::isMissing() const
{
    return DWORD(number) == ERROR_FILE_NOT_FOUND || DWORD(number) == ERROR_PATH_NOT_FOUND;
}

} // namespace vorrin
