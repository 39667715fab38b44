#pragma once
// Starting the game as the editor does on Windows. Plain Win32, without Qt: the small launcher
// that starts a Windows game for the Linux editor under Wine is built from this very code.

#include <optional>
#include <string>

namespace vorrin {

// Why the game was not started: the system's error number and what it means.
struct StartFailure {
    unsigned long number = 0;
    std::wstring description;
};

// The game's command line: `vorrin2.exe "` + the level's path + `"`, whichever program is
// started in the game's place.
std::wstring gameCommandLine(const std::wstring &levelPath);

// The level's path as the game can open it: the game reads its command line in the ANSI code
// page, so a path that code page cannot spell is handed over in its short form. A failure
// where there is no short form the code page can spell.
std::optional<StartFailure> pathForTheGame(const std::wstring &levelPath, std::wstring &path);

// Starts `program` (its full path: nothing is searched) with the game's command line for
// `levelPath` (in the form the game can open), minimized and activated, and waits for
// nothing.
std::optional<StartFailure> startGameProgram(const std::wstring &program,
                                             const std::wstring &levelPath);

} // namespace vorrin
