#pragma once
// Finding a file by its path one name at a time, as the kernel does, so that reading and
// saving check and write the very folder and file they found: nothing can swap a folder
// between a check and a write. Symbolic links are followed here too, by the rule that the
// kernel's fs.protected_symlinks applies, whatever that setting says on this machine: a link
// in a sticky folder that everyone may write is followed only when its owner is the user or
// the folder's owner. Any other is refused with EACCES, as the kernel refuses it.

#include "files/failure.h"

#include <QByteArray>

#include <variant>

#include <sys/stat.h>

namespace vorrin {

// A descriptor closed when it goes out of scope. Its close is not checked: every write has
// been flushed with fsync by then, which is what reports a failure to write.
class Descriptor
{
public:
    explicit Descriptor(int descriptor = -1) : descriptor(descriptor) {}
    ~Descriptor() { reset(-1); }
    Descriptor(Descriptor &&other) noexcept : descriptor(other.descriptor)
    {
        other.descriptor = -1;
    }
    Descriptor &operator=(Descriptor &&other) noexcept;

    int get() const { return descriptor; }
    bool valid() const { return descriptor >= 0; }
    void reset(int opened);

private:
    int descriptor;
};

// Where a path ends: the folder that holds its last name, open with O_PATH, and that name,
// never a symbolic link. `file` is the name's own O_PATH descriptor and `info` its status;
// `file` is not valid when the folder holds no such name.
struct PathEnd {
    Descriptor folder;
    QByteArray name;
    Descriptor file;
    struct stat info {};
};

// ENOENT for an empty path or a missing folder on the way, ELOOP past 40 links, EACCES for
// a link the rule above refuses, and whatever else the system says of a name on the way.
std::variant<PathEnd, Failure> findPath(const QByteArray &path);

} // namespace vorrin
