#include "chooser/choosablefile.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace vorrin {

bool isChoosableFile(const QFileInfo &file)
{
    if (!file.isFile() || file.isHidden())
        return false;
#ifdef Q_OS_WIN
    const DWORD attributes =
        GetFileAttributesW(reinterpret_cast<const wchar_t *>(
            QDir::toNativeSeparators(file.absoluteFilePath()).utf16()));
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_SYSTEM))
        return false;
#endif
    return true;
}

bool choosableFileExists(const QString &path)
{
    return !path.isEmpty() && isChoosableFile(QFileInfo(path));
}

QStringList choosableFiles(const QString &folder)
{
    QStringList names;
    // Without QDir::Hidden and QDir::System the hidden files, FIFOs, sockets and devices
    // stay out already; the check below adds the Windows system mark.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries) {
        if (isChoosableFile(entry))
            names.append(entry.fileName());
    }
    return names;
}

QString joinFolderAndName(const QString &folder, const QString &name)
{
    if (folder.endsWith(QDir::separator()))
        return folder + name;
    return folder + QDir::separator() + name;
}

} // namespace vorrin
