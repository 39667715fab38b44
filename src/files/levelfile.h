#pragma once
// Writing a level file. The new text replaces the file in one step: it is written to a
// temporary file beside the target, flushed and renamed over it, so a failed write
// leaves the level that was on disk exactly as it was.

#include "failure.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace vorrin {

// Refuses a target that is a folder or any other non-plain file, and a read-only file
// (whoever we run as). A symbolic link is written through to the file it names, and an
// existing file keeps its permissions.
std::optional<Failure> WriteLevelFile(const QString &path, const QByteArray &text);

} // namespace vorrin
