#include "files/gamestart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace vorrin {

QString gameProgram()
{
    const QString chosen = qEnvironmentVariable("VORRIN_GAME");
    return chosen.isEmpty() ? QStringLiteral("vorrin2.exe") : chosen;
}

bool isWindowsProgram(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(2) == "MZ";
}

namespace {

bool qualifies(const QString &candidate)
{
    const QFileInfo info(candidate);
    return info.isFile() && (info.isExecutable() || isWindowsProgram(candidate));
}

} // namespace

QString findProgram(const QString &name, const QString &firstFolder)
{
    if (name.contains(QLatin1Char('/')) || name.contains(QDir::separator()))
        return name;
    QStringList folders = qEnvironmentVariable("PATH").split(QDir::listSeparator());
    folders.prepend(firstFolder);
    for (const QString &folder : std::as_const(folders)) {
        // An empty, "." or otherwise relative entry would mean the current folder.
        if (!QDir::isAbsolutePath(folder))
            continue;
        const QString candidate = QDir(folder).filePath(name);
        if (qualifies(candidate))
            return candidate;
    }
    return QString();
}

} // namespace vorrin
