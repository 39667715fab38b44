#include "chooser/workingfolder.h"

#include <QDir>
#include <QFile>

#include <climits>

#include <unistd.h>

namespace vorrin {

QString workingFolder()
{
    const QString current = QDir::currentPath();
    if (!current.isEmpty())
        return current;
    // getcwd() fails once the folder is deleted; the kernel still knows its last name.
    char target[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/cwd", target, sizeof target);
    if (length <= 0 || length == ssize_t(sizeof target))
        return QString();
    QByteArray name(target, length);
    const QByteArray deleted = " (deleted)";
    if (name.endsWith(deleted))
        name.chop(deleted.size());
    return name.startsWith('/') ? QFile::decodeName(name) : QString();
}

} // namespace vorrin
