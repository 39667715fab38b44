#include "chooser/volumes.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

namespace vorrin {

QList<Volume> volumes()
{
    QStringList roots;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        // Containers bind single files (/etc/hosts) as mounts; those are no drives.
        if (volume.isValid() && QFileInfo(volume.rootPath()).isDir())
            roots.append(volume.rootPath());
    }
    roots.removeDuplicates();
    std::sort(roots.begin(), roots.end());
    QList<Volume> found;
    for (const QString &root : roots)
        found.append({root, root});
    return found;
}

QString volumeRootOf(const QString &path)
{
    const QStorageInfo volume(path);
    return volume.isValid() ? volume.rootPath() : QString();
}

QString currentFolderOn(const QString &root)
{
    // A volume has no current folder of its own: the process's, when it lies on that volume.
    const QString current = QDir::currentPath();
    return volumeRootOf(current) == root ? current : root;
}

} // namespace vorrin
