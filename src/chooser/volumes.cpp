#include "chooser/volumes.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

namespace vorrin {

QList<Volume> volumes()
{
    QList<Volume> found;
#ifdef Q_OS_WIN
    // Every drive letter, also a drive without a medium, as the classic drive list shows.
    for (const QFileInfo &drive : QDir::drives())
        found.append({drive.absolutePath(), QDir::toNativeSeparators(drive.absolutePath())});
#else
    QStringList roots;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        // Containers bind single files (/etc/hosts) as mounts; those are no drives.
        if (volume.isValid() && QFileInfo(volume.rootPath()).isDir())
            roots.append(volume.rootPath());
    }
    roots.removeDuplicates();
    std::sort(roots.begin(), roots.end());
    for (const QString &root : roots)
        found.append({root, root});
#endif
    return found;
}

QString volumeRootOf(const QString &path)
{
    const QStorageInfo volume(path);
    return volume.isValid() ? volume.rootPath() : QString();
}

QString currentFolderOn(const QString &root)
{
#ifdef Q_OS_WIN
    // "D:" alone names the drive's own current folder.
    return QFileInfo(root.left(2)).absoluteFilePath();
#else
    // A volume has no current folder of its own: the process's, when it lies on that volume.
    const QString current = QDir::currentPath();
    return volumeRootOf(current) == root ? current : root;
#endif
}

} // namespace vorrin
