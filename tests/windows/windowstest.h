#pragma once
// Small helpers of the Windows tests: wide names, attributes, the system's own failure texts.

#include "../filebytes.h"

#include <QDir>
#include <QString>

#include <qt_windows.h>

inline const wchar_t *wide(const QString &path)
{
    return reinterpret_cast<const wchar_t *>(path.utf16());
}

inline QString nativeName(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

inline bool setAttributes(const QString &path, DWORD attributes)
{
    return SetFileAttributesW(wide(nativeName(path)), attributes);
}

// FormatMessageW's text for an error number, asked here on its own.
inline QString systemText(DWORD error)
{
    wchar_t buffer[512];
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, buffer, 512, nullptr);
    return QString::fromWCharArray(buffer, int(length)).trimmed();
}

// Wine answers a few questions of the real system differently; tests say so when they skip.
inline bool underWine()
{
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// A folder made under base whose path passes MAX_PATH (260 characters): a program that is not
// long-path aware cannot reach it on Windows.
inline QString longFolder(const QString &base)
{
    QString folder = base;
    while (folder.size() <= MAX_PATH)
        folder += QStringLiteral("/a folder whose name is long enough to fill the path quickly");
    return QDir().mkpath(folder) ? nativeName(folder) : QString();
}
