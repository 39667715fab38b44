/*
 * Answers from metadata and permission checks alone, so nothing is opened, made or changed: the
 * write check follows a link to the file it leads to, while the link check looks at the name
 * itself.
 */
#include "tiled/exporttarget.h"

#include "files/plainfile.h"
#include "tiled/mapfile.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace vorrin {

std::optional<Failure> writeTargetFault(const NativePath &path)
{
    struct stat info;
    if (::stat(path.bytes.constData(), &info) == 0) {
        if (!S_ISREG(info.st_mode))
            return notAPlainFile(S_ISDIR(info.st_mode));
        if (::access(path.bytes.constData(), W_OK) != 0)
            return Failure::fromErrno(errno);
        return std::nullopt;
    }
    if (errno != ENOENT)
        return Failure::fromErrno(errno);
    // A new file: its folder must be one that may be written in.
    QByteArray folder = folderOf(path).bytes;
    // A bare name such as "a.tmx" can have an empty folder part, and stat fails on an empty path.
    if (folder.isEmpty())
        folder = ".";
    if (::stat(folder.constData(), &info) != 0)
        return Failure::fromErrno(errno);
    if (!S_ISDIR(info.st_mode))
        return Failure::fromErrno(ENOTDIR);
    // Making a file needs search permission on its folder as well as write permission.
    if (::access(folder.constData(), W_OK | X_OK) != 0)
        return Failure::fromErrno(errno);
    return std::nullopt;
}

bool isSymbolicLink(const NativePath &path)
{
    struct stat info;
    return ::lstat(path.bytes.constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

} // namespace vorrin
