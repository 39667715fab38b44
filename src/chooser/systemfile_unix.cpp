#include "chooser/choosablefile.h"

namespace vorrin {

bool isMarkedSystem(const QFileInfo &)
{
    return false;
}

} // namespace vorrin
