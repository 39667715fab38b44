#pragma once
// The failure texts the program gives for the same fault on each system: on Linux the C
// library's error number and text, on Windows the system's own, worded by FormatMessageW
// through the program's Failure, so that the Windows suite expects what Windows users read.

#include "files/failure.h"

#include <QString>

#ifdef Q_OS_WIN
#include "files/win32.h"

#include <QRegularExpression>
#endif

namespace vorrin {

enum class Fault {
    MissingFile,   // no file of that name
    MissingFolder, // a folder on the way is not there
    Folder,        // the name is a folder's (Windows denies access to it as a file)
    ReadOnly,      // the file may not be written
};

inline QString failureText(Fault fault)
{
#ifdef Q_OS_WIN
    switch (fault) {
    case Fault::MissingFile:
        return windowsFailure(ERROR_FILE_NOT_FOUND).text();
    case Fault::MissingFolder:
        return windowsFailure(ERROR_PATH_NOT_FOUND).text();
    case Fault::Folder:
    case Fault::ReadOnly:
        return windowsFailure(ERROR_ACCESS_DENIED).text();
    }
#else
    switch (fault) {
    case Fault::MissingFile:
    case Fault::MissingFolder:
        return QStringLiteral("2: No such file or directory");
    case Fault::Folder:
        return QStringLiteral("21: Is a directory");
    case Fault::ReadOnly:
        return QStringLiteral("13: Permission denied");
    }
#endif
    return QString();
}

// What opening a missing file called `name` (without its folder) gives: on Windows a name
// with a character the system forbids in names is refused as such.
inline QString missingFileText(const QString &name)
{
#ifdef Q_OS_WIN
    if (name.contains(QRegularExpression(QStringLiteral("[<>:\"|?*]"))))
        return windowsFailure(ERROR_INVALID_NAME).text();
#else
    Q_UNUSED(name);
#endif
    return failureText(Fault::MissingFile);
}

} // namespace vorrin
