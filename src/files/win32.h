#pragma once
// What the Windows files share: failures in the system's own numbering (GetLastError, with
// FormatMessageW's text) and file names as the wide strings the W functions take.

#include "files/failure.h"
#include "files/nativepath.h"

#include <QString>

#include <qt_windows.h>

#include <utility>

namespace vorrin {

// "2: The system cannot find the file specified."
Failure windowsFailure(DWORD error);
Failure lastWindowsFailure();

// The name's UTF-16 code units, ended by a NUL.
inline const wchar_t *wideName(const NativePath &path)
{
    return reinterpret_cast<const wchar_t *>(path.bytes.constData());
}
inline const wchar_t *wideName(const QString &name)
{
    return reinterpret_cast<const wchar_t *>(name.utf16());
}

// A handle closed when it goes out of scope.
class Handle
{
public:
    explicit Handle(HANDLE handle) : handle(handle) { }
    ~Handle()
    {
        if (valid())
            CloseHandle(handle);
    }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;

    HANDLE get() const { return handle; }
    bool valid() const { return handle != INVALID_HANDLE_VALUE && handle != nullptr; }
    void reset(HANDLE opened)
    {
        close();
        handle = opened;
    }
    HANDLE release() { return std::exchange(handle, INVALID_HANDLE_VALUE); }
    void close()
    {
        if (valid())
            CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle;
};

} // namespace vorrin
