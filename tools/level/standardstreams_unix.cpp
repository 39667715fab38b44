// Standard streams and the descriptors named by path on Linux and other Unix systems.

#include "standardstreams.h"

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace vorrin {

namespace {

std::optional<FileIdentity> identityOfStream(const QString &name, int standardStream)
{
    if (!isStandardStream(name))
        return identityOf(name);
    struct stat info;
    if (::fstat(standardStream, &info) != 0)
        return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

} // namespace

std::optional<FileIdentity> sourceIdentity(const QString &name)
{
    return identityOfStream(name, STDIN_FILENO);
}

std::optional<FileIdentity> targetIdentity(const QString &name)
{
    return identityOfStream(name, STDOUT_FILENO);
}

namespace {

// The descriptor a name stands for, as bash reads these names: /dev/stdin and /dev/fd/N (what
// <(command) gives) name descriptors the program holds. Their links in /proc lead to no path
// that a walk from the root could find, so they are taken as descriptors, not followed.
std::optional<int> heldDescriptor(const QString &name)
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

} // namespace

bool namesHeldDescriptor(const QString &name)
{
    return heldDescriptor(name).has_value();
}

std::optional<Failure> openLevelSource(const QString &name, PlainFile &file)
{
    if (const auto descriptor = heldDescriptor(name))
        return file.openDescriptor(*descriptor);
    return file.openForReading(fileNameOf(name), PlainFile::Pipes::Taken);
}

bool standardOutputIsATerminal()
{
    return ::isatty(STDOUT_FILENO) == 1;
}

void carryBytesOnStandardOutput()
{
    // Unix streams carry bytes as they are.
}

void forgetStreamFailure()
{
    errno = 0;
}

Failure streamFailure()
{
    // A stream can fail with no reason of the system's: an error a flush found earlier.
    return Failure::fromErrno(errno != 0 ? errno : EIO);
}

} // namespace vorrin
