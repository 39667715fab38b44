#include "chooser/volumes.h"

#include <QDir>
#include <QFileInfo>

namespace vorrin {

QString systemVolumeOf(const QString &path)
{
    // The absolute path's text: the current folder is the kernel's own answer, asked of no
    // volume.
    const QString absolute = QDir::fromNativeSeparators(QFileInfo(path).absoluteFilePath());
    return Volumes(systemVolumes()).rootAbove(QDir::cleanPath(absolute));
}

} // namespace vorrin
