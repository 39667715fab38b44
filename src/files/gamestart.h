#pragma once
// Starting the game on a level file, without waiting for it. The search and the names are
// shared; the start itself is the platform's own (gamestart_unix.cpp, gamestart_windows.cpp).

#include "files/failure.h"

#include <QString>

#include <optional>

namespace vorrin {

// The game's program name; the environment variable VORRIN_GAME names another program
// (a path, or a name looked up like the game's own) to start in its place.
QString gameProgram();

// Whether the file is a Windows program: it starts with the bytes "MZ".
bool isWindowsProgram(const QString &path);

// Where a program is found. A name with a folder in it is taken as it is. A bare name is
// looked for first in `firstFolder` (the editor's own folder), then in the PATH's absolute
// folders; never in the current folder, so a level folder cannot plant a program. A file
// qualifies when it may be run or is a Windows program (copied from Windows, it is rarely
// marked executable). Empty when nothing qualifies.
QString findProgram(const QString &name, const QString &firstFolder);

// Starts the game with the level's path as its one argument. On Windows, and for a Windows
// game under Wine, the game gets the command line `vorrin2.exe "path"`, shown minimized and
// activated, the path in its short form where the ANSI code page cannot spell it; elsewhere an
// argument list, never a command line that a shell or the game would split again. `editorFolder` is
// the folder that holds the editor's program file. A game not found, or on Linux a Windows game
// with no Wine to run it, fails as a missing file; on Linux its text names what is missing,
// where it was looked for, and how to mend it.
std::optional<Failure> StartGame(const QString &levelPath, const QString &editorFolder);

} // namespace vorrin
