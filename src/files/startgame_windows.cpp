#include "files/startgame_windows.h"

#include <windows.h>

namespace vorrin {

std::wstring gameCommandLine(const std::wstring &levelPath)
{
    return L"vorrin2.exe \"" + levelPath + L"\"";
}

unsigned long startGameProgram(const std::wstring &program, const std::wstring &levelPath)
{
    std::wstring commandLine = gameCommandLine(levelPath); // CreateProcessW may write into it
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWMINIMIZED;
    PROCESS_INFORMATION process = {};
    // The application name is given, so CreateProcessW does not search for the program
    // (its own search starts in the current folder, where a level folder could plant one).
    // No handle of the editor's is inherited.
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process))
        return GetLastError();
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 0;
}

} // namespace vorrin
