#pragma once
// Refusals that Wine does not make by itself. Wine asks no ACL, so a folder that takes no new
// file, or a file that may not be written, is made with Linux's immutable flag (chattr +i),
// which Wine reports as access denied, as such an ACL does on Windows. Each returns empty when
// done, otherwise why not; a test skips with that reason.

#include "windowstest.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

// The Linux name Wine gives a Windows one, or empty where there is none.
inline QString unixName(const QString &path)
{
    using Convert = char *(CDECL *)(const wchar_t *);
    const auto convert = reinterpret_cast<Convert>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char *name = convert ? convert(wide(nativeName(path))) : nullptr;
    if (name == nullptr)
        return QString();
    const QString result = QString::fromLocal8Bit(name);
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

// Whether a new file may be made in the folder now; it is gone again at once.
inline bool takesNewFiles(const QString &folder)
{
    const HANDLE file
        = CreateFileW(wide(nativeName(folder + QStringLiteral("/probe.tmp"))), GENERIC_WRITE, 0,
                      nullptr, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

// Makes a folder take no new file (the files in it may still be written), or a file refuse
// writing; or undoes it. Wine starts a Linux program as its own, but with no handle to wait
// on: chattr's status is written to a file of the test's, which is waited for. (Waiting for
// the effect instead would race: a probe made before the flag and closed after it would stay.)
inline QString setImmutable(const QString &path, bool on)
{
    if (!underWine())
        return QStringLiteral("refusals are made with Linux's chattr, under Wine only");
    const QString name = unixName(path);
    QTemporaryDir statusFolder;
    const QString statusFile = statusFolder.filePath(QStringLiteral("status"));
    const QString status = unixName(statusFile);
    if (name.isEmpty() || status.isEmpty())
        return QStringLiteral("Wine gives no Linux name for ") + path;
    const QString flag = on ? QStringLiteral("+i") : QStringLiteral("-i");
    if (!QProcess::startDetached(QStringLiteral("Z:\\bin\\sh"),
                                 {QStringLiteral("-c"),
                                  QStringLiteral(
                                      "chattr \"$1\" \"$2\" 2>/dev/null; echo $? >\"$3\""),
                                  QStringLiteral("sh"), flag, name, status}))
        return QStringLiteral("chattr could not be started");
    // A safety net: chattr takes a few milliseconds.
    const QDeadlineTimer deadline(10000);
    for (;;) {
        const QByteArray said = fileBytes(statusFile).value_or(QByteArray());
        if (said.endsWith('\n')) // written whole
            return said == "0\n" ? QString()
                                 : QStringLiteral("chattr %1 %2 failed (it needs ext4 or a file "
                                                  "system like it, and the right to set the "
                                                  "immutable flag)")
                                       .arg(flag, name);
        if (deadline.hasExpired())
            return QStringLiteral("chattr %1 %2 did not finish").arg(flag, name);
        QThread::msleep(10);
    }
}

// The flag for as long as this lives. It is cleared as this goes, however the test ended, or
// that is said loudly: an immutable name outlives the test and its temporary folder.
class Immutable
{
public:
    explicit Immutable(const QString &path) : path(path), why(setImmutable(path, true)) { }
    ~Immutable()
    {
        if (!why.isEmpty())
            return;
        if (const QString left = setImmutable(path, false); !left.isEmpty())
            qWarning("%s is left immutable: %s", qPrintable(path), qPrintable(left));
    }
    Immutable(const Immutable &) = delete;
    Immutable &operator=(const Immutable &) = delete;

    // Empty when the flag is set, otherwise why not; the test skips with it.
    const QString &refusal() const { return why; }

private:
    QString path;
    QString why;
};
