#include "editor/gameadvice.h"

namespace vorrin {

// The game is a Windows program: only the game itself can be missing.
QString gameAdvice()
{
    return QStringLiteral(
        "Level saved, but the game could not be started.  Check that vorrin2.exe is in this "
        "program's folder or on the PATH.");
}

} // namespace vorrin
