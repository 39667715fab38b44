#include "chooser/choosablefile.h"

#include "chooser/undecodablefiles.h"

#include <QDir>
#include <QFileInfo>

namespace vorrin {

bool isChoosableFile(const QFileInfo &file)
{
    return file.isFile() && !file.isHidden() && !isMarkedSystem(file);
}

bool choosableFileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo file(path);
    if (isChoosableFile(file))
        return true;
    // The file list shows a name that is not UTF-8 as Qt decodes it, with U+FFFD, which names
    // no file. Such a listed file counts as there, so that the caller refuses the name with
    // its own reason ("84: ...") rather than call a file the user can see missing.
    return path.contains(QChar::ReplacementCharacter)
        && choosableFiles(file.absolutePath()).contains(file.fileName());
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
    const QStringList undecodable = undecodableFiles(folder);
    if (!undecodable.isEmpty()) {
        names.append(undecodable);
        names.sort(Qt::CaseInsensitive);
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
