#pragma once
// The process's current folder, where the chooser's lists open.

#include <QString>

namespace vorrin {

// Absolute, with "/" separators. A folder deleted while it was current has no path any more;
// then the one it had, so that the user is told which folder is gone. Empty if not even that
// is known.
QString workingFolder();

} // namespace vorrin
