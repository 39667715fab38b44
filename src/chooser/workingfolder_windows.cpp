#include "chooser/workingfolder.h"

#include <QDir>

namespace vorrin {

// Windows keeps the current folder from being deleted.
QString workingFolder()
{
    return QDir::currentPath();
}

} // namespace vorrin
