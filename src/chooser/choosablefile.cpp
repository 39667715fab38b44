#include "chooser/choosablefile.h"

#include "chooser/folderentries.h"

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
    FolderReader reader(folder);
    FolderEntries entries;
    while (!reader.read(entries, 4096)) { }
    followLinks(entries, QString(), nullptr, 0);
    entries.sort();
    return entries.files;
}

QString joinFolderAndName(const QString &folder, const QString &name)
{
    if (folder.endsWith(QDir::separator()))
        return folder + name;
    return folder + QDir::separator() + name;
}

} // namespace vorrin
