#pragma once
// What export asks of the file system before writing: whether the level file's writer could
// write a name, and whether a name is a symbolic link. Written for each system.

#include "files/failure.h"
#include "files/nativepath.h"

#include <optional>

namespace vorrin {

// nullopt when the name is a plain file its user may write, or no file in a folder its user
// may write in; otherwise the failure the writer would meet (a folder, a FIFO, a device...).
std::optional<Failure> writeTargetFault(const NativePath &path);

// Whether the name itself is a symbolic link (not the file it leads to).
bool isSymbolicLink(const NativePath &path);

} // namespace vorrin
