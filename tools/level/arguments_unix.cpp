/*
 * Converts arguments and file names between raw bytes and QString through carriedText and
 * carriedBytes, and asks stat about the file named.
 */
#include "arguments.h"

#include <sys/stat.h>

namespace vorrin {

QStringList argumentsOf(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(carriedText(argv[i]));
    return arguments;
}

NativePath fileNameOf(const QString &argument)
{
    return NativePath(carriedBytes(argument));
}

QString nameOf(const NativePath &path)
{
    return carriedText(path.bytes);
}

std::optional<FileIdentity> identityOf(const QString &name)
{
    struct stat info;
    // stat follows links, so a link and its target give the same pair.
    if (::stat(fileNameOf(name).bytes.constData(), &info) != 0)
        return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

bool namesFolder(const QString &name)
{
    struct stat info;
    // info is filled only when stat succeeds, hence the order.
    return ::stat(fileNameOf(name).bytes.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace vorrin
