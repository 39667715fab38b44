#pragma once
// Finding a file by its path one name at a time, as the kernel does, so that reading and
// saving check and write the very folder and file they found: nothing can swap a folder
// between a check and a write. Symbolic links are followed here too, by the rule that the
// kernel's fs.protected_symlinks applies, whatever that setting says on this machine: a link
// in a sticky folder that everyone may write is followed only when its owner is the user or
// the folder's owner. Any other is refused with EACCES, as the kernel refuses it.

#include "files/descriptor.h"
#include "files/failure.h"

#include <QByteArray>

#include <variant>

#include <sys/stat.h>

namespace vorrin {

// Where a path ends: the folder that holds its last name, open with O_PATH, and that name,
// never a symbolic link. `file` is the name's own O_PATH descriptor and `info` its status;
// `file` is not valid when the folder holds no such name.
struct PathEnd {
    Descriptor folder;
    QByteArray name;
    Descriptor file;
    struct stat info { };
};

// ENOENT for an empty path or a missing folder on the way, ELOOP past 40 links, EACCES for
// a link the rule above refuses, and whatever else the system says of a name on the way.
std::variant<PathEnd, Failure> findPath(const QByteArray &path);

} // namespace vorrin
