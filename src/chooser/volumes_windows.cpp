#include "chooser/volumes.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace vorrin {

QList<Volume> volumes()
{
    // Every drive letter, also a drive without a medium, as the classic drive list shows.
    QList<Volume> found;
    for (const QFileInfo &drive : QDir::drives())
        found.append({drive.absolutePath(), QDir::toNativeSeparators(drive.absolutePath())});
    return found;
}

QString volumeRootOf(const QString &path)
{
    const QStorageInfo volume(path);
    return volume.isValid() ? volume.rootPath() : QString();
}

QString currentFolderOn(const QString &root)
{
    // "D:" alone names the drive's own current folder (Wine gives it a closing separator).
    return QDir::cleanPath(QFileInfo(root.left(2)).absoluteFilePath());
}

} // namespace vorrin
