#include "files/startgame_windows.h"

#include "files/errortext_windows.h"

#include <windows.h>

namespace vorrin {

namespace {

StartFailure systemFailure(unsigned long error)
{
    return {error, errorText(error)};
}

// Whether the ANSI code page spells the text exactly: a best fit (é as e) names another file.
bool spelledInAnsi(const std::wstring &text)
{
    if (text.empty())
        return true;
    if (GetACP() == CP_UTF8) // takes no default character; spells all but broken UTF-16
        return WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.c_str(), int(text.size()),
                                   nullptr, 0, nullptr, nullptr)
            > 0;
    BOOL usedDefault = FALSE;
    return WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), int(text.size()),
                               nullptr, 0, nullptr, &usedDefault)
        > 0
        && !usedDefault;
}

} // namespace

std::wstring gameCommandLine(const std::wstring &levelPath)
{
    return L"vorrin2.exe \"" + levelPath + L"\"";
}

std::optional<StartFailure> pathForTheGame(const std::wstring &levelPath, std::wstring &path)
{
    if (spelledInAnsi(levelPath)) {
        path = levelPath;
        return std::nullopt;
    }
    std::wstring shortPath(levelPath.size() + 1, L'\0');
    DWORD length = GetShortPathNameW(levelPath.c_str(), shortPath.data(), DWORD(shortPath.size()));
    if (length >= shortPath.size()) { // rarely longer: a short name has a "~" and digits
        shortPath.resize(length);
        length = GetShortPathNameW(levelPath.c_str(), shortPath.data(), DWORD(shortPath.size()));
        if (length >= shortPath.size())
            return systemFailure(ERROR_INSUFFICIENT_BUFFER);
    }
    if (length == 0)
        return systemFailure(GetLastError());
    shortPath.resize(length);
    // A volume that keeps no short names gives the long path back: the system sees no fault.
    if (!spelledInAnsi(shortPath))
        return StartFailure{ERROR_NO_UNICODE_TRANSLATION,
                            L"The game cannot read the level's path: it has characters outside "
                            L"the system's code page, and no short name without them."};
    path = shortPath;
    return std::nullopt;
}

std::optional<StartFailure> startGameProgram(const std::wstring &program,
                                             const std::wstring &levelPath)
{
    std::wstring path;
    if (auto failure = pathForTheGame(levelPath, path))
        return failure;
    std::wstring commandLine = gameCommandLine(path); // CreateProcessW may write into it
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
        return systemFailure(GetLastError());
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return std::nullopt;
}

} // namespace vorrin
