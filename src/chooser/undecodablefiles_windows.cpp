#include "chooser/undecodablefiles.h"

namespace vorrin {

// Windows names are UTF-16, which Qt lists in full.
QStringList undecodableFiles(const QString &)
{
    return {};
}

} // namespace vorrin
