#include "chooser/volumes.h"

#include "chooser/folderlist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace vorrin {

const VolumeSource &systemVolumes()
{
    static const VolumeSource source{QStringLiteral("/proc/self/mountinfo"), canOpenFolder};
    return source;
}

namespace {

// The kernel writes a blank, tab, line feed and backslash in a mount point as "\040",
// "\011", "\012" and "\134".
QByteArray unescaped(const QByteArray &field)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < field.size(); ++i) {
        const auto octal = [&](qsizetype at) { return field[at] >= '0' && field[at] <= '7'; };
        if (field[i] == '\\' && i + 3 < field.size() && octal(i + 1) && octal(i + 2)
            && octal(i + 3)) {
            bytes.append(char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3)
                              | (field[i + 3] - '0')));
            i += 3;
        } else {
            bytes.append(field[i]);
        }
    }
    return bytes;
}

bool isParentOf(const QString &parent, const QString &path)
{
    return path.startsWith(parent)
        && (path.size() == parent.size() || parent.endsWith(QLatin1Char('/'))
            || path.at(parent.size()) == QLatin1Char('/'));
}

// The kernel's and the system's own file systems, which no one browses for levels; QStorageInfo
// leaves the same out.
bool isSystemMount(const QString &mountPoint, const QByteArray &type)
{
    static const QStringList systemFolders{QStringLiteral("/dev"), QStringLiteral("/proc"),
                                           QStringLiteral("/sys"), QStringLiteral("/var/run"),
                                           QStringLiteral("/var/lock")};
    for (const QString &folder : systemFolders) {
        if (isParentOf(folder, mountPoint))
            return true;
    }
    return type == "rootfs" || type == "autofs";
}

} // namespace

Volumes::Volumes(const VolumeSource &source)
{
    // procfs answers from the kernel's own table: reading it waits on no mount.
    QFile table(source.mountTable);
    QStringList roots;
    if (table.open(QIODevice::ReadOnly)) {
        // "36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 - ext3 /dev/root rw": the mount point
        // is the fifth field, the type the first after the " - ".
        for (const QByteArray &line : table.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            const qsizetype dash = fields.indexOf("-");
            if (fields.size() < 5 || dash < 5 || dash + 1 >= fields.size())
                continue;
            const QString mountPoint = QFile::decodeName(unescaped(fields[4]));
            if (!mountPoint.startsWith(QLatin1Char('/')))
                continue;
            mountPoints.append(mountPoint);
            if (!isSystemMount(mountPoint, fields[dash + 1]))
                roots.append(mountPoint);
        }
    }
    if (roots.isEmpty())
        roots.append(QStringLiteral("/"));
    roots.removeDuplicates();
    std::sort(roots.begin(), roots.end());
    for (const QString &root : roots)
        listed.append({root, root});
}

QString Volumes::rootOf(const QString &path) const
{
    // Of the folder's real path: the volume whose files it shows.
    const QString real = QFileInfo(path).canonicalFilePath();
    return real.isEmpty() ? QString() : rootAbove(real);
}

QString Volumes::rootAbove(const QString &path) const
{
    // The deepest mount point above it.
    QString root;
    for (const QString &mountPoint : mountPoints) {
        if (isParentOf(mountPoint, path) && mountPoint.size() > root.size())
            root = mountPoint;
    }
    return root;
}

QString Volumes::currentFolderOn(const QString &root) const
{
    // A volume has no current folder of its own: the process's, when it lies on that volume.
    // The kernel gives that folder's real path, so its text tells the volume: nothing is asked.
    const QString current = QDir::currentPath();
    return rootAbove(current) == root ? current : root;
}

} // namespace vorrin
