#include "editor/gameadvice.h"

namespace vorrin {

// The game runs under Wine, which may be missing as well.
QString gameAdvice()
{
    return QStringLiteral(
        "Level saved, but the game could not be started.  Check that vorrin2.exe is in this "
        "program's folder or on the PATH, and that Wine is installed to run it.");
}

} // namespace vorrin
