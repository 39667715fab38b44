#include "files/gamestart.h"

#include "files/plainfile.h"

#include <QDir>
#include <QFileInfo>

#include <limits>
#include <utility>

namespace vorrin {

QString gameProgram()
{
    const QString chosen = qEnvironmentVariable("VORRIN_GAME");
    return chosen.isEmpty() ? QStringLiteral("vorrin2.exe") : chosen;
}

bool isWindowsProgram(const QString &path)
{
    // Looked at through one non-blocking open of a plain file: a FIFO or a device named as
    // the game would keep the editor waiting for bytes that may never come.
    char head[2] = {};
    qsizetype total = 0;
    const auto failure = withNativePath(path, [&](const NativePath &native) {
        PlainFile file;
        auto failure = file.openForReading(native, PlainFile::Pipes::Refused,
                                           std::numeric_limits<qint64>::max());
        while (!failure && total < qsizetype(sizeof head)) {
            qsizetype got = 0;
            failure = file.read(head + total, qsizetype(sizeof head) - total, got);
            if (got == 0)
                break;
            total += got;
        }
        return failure;
    });
    return !failure && total == 2 && head[0] == 'M' && head[1] == 'Z';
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
