// vorrin-gamelauncher.exe GAME LEVEL: how the Linux editor starts a Windows game under Wine.
// Wine rebuilds a program's command line from its arguments, quoting only those with blanks,
// and shows every window normally; started through this launcher, the game gets exactly what
// the Windows editor gives it: the command line `vorrin2.exe "LEVEL"`, minimized and
// activated. GAME and LEVEL are Windows paths. The exit status is the system's error number
// of the start, 0 when the game runs.

#include "files/startgame_windows.h"

#include <windows.h>

int wmain(int argc, wchar_t *argv[])
{
    if (argc != 3)
        return ERROR_BAD_ARGUMENTS;
    return int(vorrin::startGameProgram(argv[1], argv[2]));
}
