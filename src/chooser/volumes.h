#pragma once
// The drives of the drive list: the real drives on Windows, the mounted volumes elsewhere.
// The list is made without asking any volume anything, so that one that does not answer (a
// stopped network or FUSE file system) never keeps the chooser from opening; a volume is
// asked only when the user opens it, and then on the volume queue (files/volumequeue.h).
// Paths here use "/" separators.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace vorrin {

struct Volume {
    QString root;  // "/", "/home", "C:/"
    QString label; // as the drive list shows it
};

// Where the volumes come from, and how a folder on one is asked whether it opens.
struct VolumeSource {
    // Linux: the kernel's mount table, as /proc/self/mountinfo gives it.
    QString mountTable;
    // Runs on a worker thread; may wait as long as the volume does.
    std::function<bool(const QString &folder)> folderOpens;
    // How long the dialog waits for that answer before it gives up on the folder.
    int patienceMilliseconds = 1000;
};

// This machine's own.
const VolumeSource &systemVolumes();

// The volume of this machine that holds `path`, by its text alone, so that nothing waits on
// it: the deepest mount point above it (Linux), its drive (Windows).
QString systemVolumeOf(const QString &path);

class Volumes
{
public:
    explicit Volumes(const VolumeSource &source);

    // The drive list's entries, sorted, without the system's own pseudo file systems.
    const QList<Volume> &drives() const { return listed; }
    // The root of the volume that holds `path`; empty when it cannot be looked up. Waits as
    // long as the volume does.
    QString rootOf(const QString &path) const;
    // The same by the path's text alone, links not followed: it asks no volume anything.
    QString rootAbove(const QString &path) const;
    // Where the folder list goes when the drive `root` is chosen; asks no volume anything.
    QString currentFolderOn(const QString &root) const;

private:
    QList<Volume> listed;
    QStringList mountPoints; // every mount, listed or not, for rootOf
};

} // namespace vorrin
