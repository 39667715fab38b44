#pragma once
// What the Windows writer lets others ask before it writes anything.

#include "files/failure.h"
#include "files/nativepath.h"

#include <optional>

namespace vorrin {

// Whether the writer could make its new file beside `path`, a name that does not exist yet:
// one is made in the folder under a fresh name and is gone again when this returns. nullopt
// when it could, otherwise the system's reason (an ACL that refuses adding files, read-only
// media, a folder that has gone).
std::optional<Failure> newFileRefused(const NativePath &path);

} // namespace vorrin
