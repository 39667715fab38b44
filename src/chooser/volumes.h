#pragma once
// The drives of the drive list: the real drives on Windows, the mounted volumes elsewhere.
// Paths here use "/" separators, as QDir gives them.

#include <QList>
#include <QString>

namespace vorrin {

struct Volume {
    QString root;  // "/", "/home", "C:/"
    QString label; // as the drive list shows it
};

QList<Volume> volumes();
// The root of the volume that holds `path`; empty when it cannot be looked up.
QString volumeRootOf(const QString &path);
// Where the folder list goes when its drive is chosen.
QString currentFolderOn(const QString &root);

} // namespace vorrin
