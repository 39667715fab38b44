#include "chooser/volumes.h"

#include "chooser/folderlist.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace vorrin {

const VolumeSource &systemVolumes()
{
    static const VolumeSource source{QString(), canOpenFolder};
    return source;
}

Volumes::Volumes(const VolumeSource &)
{
    // Every drive letter, also a drive without a medium, as the classic drive list shows.
    for (const QFileInfo &drive : QDir::drives()) {
        listed.append({drive.absolutePath(), QDir::toNativeSeparators(drive.absolutePath())});
        mountPoints.append(drive.absolutePath());
    }
}

QString Volumes::rootOf(const QString &path) const
{
    const QStorageInfo volume(path);
    return volume.isValid() ? volume.rootPath() : QString();
}

QString Volumes::rootAbove(const QString &path) const
{
    for (const QString &drive : mountPoints) {
        if (path.startsWith(drive, Qt::CaseInsensitive))
            return drive;
    }
    return QString();
}

QString Volumes::currentFolderOn(const QString &root) const
{
    // "D:" alone names the drive's own current folder (Wine gives it a closing separator).
    return QDir::cleanPath(QFileInfo(root.left(2)).absoluteFilePath());
}

} // namespace vorrin
