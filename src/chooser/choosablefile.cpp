#include "chooser/choosablefile.h"

#include <QDir>
#include <QFileInfo>

namespace vorrin {

bool isChoosableFile(const QFileInfo &file)
{
    return file.isFile() && !file.isHidden() && !isMarkedSystem(file);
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
