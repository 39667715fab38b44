#include "standardstreams.h"

#include "files/leveltext.h"

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace vorrin {

QString sourceName(const QString &name)
{
    return isStandardStream(name) ? QStringLiteral("standard input") : name;
}

QString targetName(const QString &name)
{
    return isStandardStream(name) ? QStringLiteral("standard output") : name;
}

QString sourceFailure(const QString &name, const Failure &failure)
{
    QString message = sourceName(name) + QStringLiteral(": ") + failure.text();
    if (failure.number == EFBIG)
        message += QStringLiteral(" (the editor reads no level file over 1 MiB)");
    else if (failure.number == EINVAL)
        message += QStringLiteral(" (levels are read from files and pipes, not devices)");
    return message;
}

static std::optional<FileIdentity> identityOf(const QString &name, int standardStream)
{
    if (!isStandardStream(name))
        return identityOf(name);
    struct stat info;
    if (::fstat(standardStream, &info) != 0)
        return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

std::optional<FileIdentity> sourceIdentity(const QString &name)
{
    return identityOf(name, STDIN_FILENO);
}

std::optional<FileIdentity> targetIdentity(const QString &name)
{
    return identityOf(name, STDOUT_FILENO);
}

// The descriptor a name stands for, as bash reads these names: /dev/stdin and /dev/fd/N (what
// <(command) gives) name descriptors the program holds. Their links in /proc lead to no path
// that a walk from the root could find, so they are taken as descriptors, not followed.
static std::optional<int> heldDescriptor(const QString &name)
{
    if (isStandardStream(name) || name == QStringLiteral("/dev/stdin"))
        return STDIN_FILENO;
    for (const QString &folder : {QStringLiteral("/dev/fd/"), QStringLiteral("/proc/self/fd/")}) {
        if (!name.startsWith(folder))
            continue;
        const QStringView number = QStringView(name).mid(folder.size());
        bool ok = false;
        const int descriptor = number.toInt(&ok);
        const bool digits = std::all_of(number.begin(), number.end(),
                                        [](QChar c) { return c >= u'0' && c <= u'9'; });
        if (ok && digits && !number.isEmpty())
            return descriptor;
    }
    return std::nullopt;
}

std::optional<Failure> openLevelSource(const QString &name, PlainFile &file)
{
    if (const auto descriptor = heldDescriptor(name))
        return file.openDescriptor(*descriptor);
    return file.openForReading(fileNameOf(name), PlainFile::Pipes::Taken);
}

std::optional<Failure> readLevelSource(const QString &name, LevelGrid &grid)
{
    PlainFile file;
    if (auto failure = openLevelSource(name, file))
        return failure;
    return ReadLevel(file, grid);
}

bool standardOutputIsATerminal()
{
    return ::isatty(STDOUT_FILENO) == 1;
}

} // namespace vorrin
