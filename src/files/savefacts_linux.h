#pragma once
// Gathers what a save decides on (savefacts.h): every call that looks at the target and its
// folder is made here, and only calls whose answers the decision uses. Most of it comes
// without opening anything: the status and statx's attributes of the descriptors the path's
// walk holds, access checks, and the attributes through the file's /proc name. The file is
// opened only to read its inode flags, and only where its file system keeps them.

#include "files/pathwalk_unix.h"
#include "files/savefacts.h"

namespace vorrin {

SaveFacts gatherSaveFacts(const PathEnd &end, qint64 newLength);

} // namespace vorrin
