#pragma once
// Starting the game as the editor does on Windows. Plain Win32, without Qt: the small launcher
// that starts a Windows game for the Linux editor under Wine is built from this very code.

#include <string>

namespace vorrin {

// The game's command line: `vorrin2.exe "` + the level's path + `"`, whichever program is
// started in the game's place.
std::wstring gameCommandLine(const std::wstring &levelPath);

// Starts `program` (its full path: nothing is searched) with the game's command line for
// `levelPath`, minimized and activated, and waits for nothing. Returns 0, or the system's
// error number.
unsigned long startGameProgram(const std::wstring &program, const std::wstring &levelPath);

} // namespace vorrin
