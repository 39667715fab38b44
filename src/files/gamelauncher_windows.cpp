// vorrin-gamelauncher.exe GAME LEVEL: how the Linux editor starts a Windows game under Wine.
// Wine rebuilds a program's command line from its arguments, quoting only those with blanks,
// and shows every window normally; started through this launcher, the game gets exactly what
// the Windows editor gives it: the command line `vorrin2.exe "LEVEL"`, minimized and
// activated. GAME and LEVEL are Windows paths.
//
// The outcome is one line on standard output, in UTF-8: "0" when the game runs, else the
// system's error number, a blank and its text. The editor reads that line rather than the
// exit status, which Wine cuts to 8 bits, and stops reading there: the game may inherit the
// output. The exit status is the error number too.

#include "files/startgame_windows.h"

#include <windows.h>

#include <string>

namespace {

void report(const std::wstring &outcome)
{
    const std::wstring line = outcome + L"\n";
    const int size = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), int(line.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string bytes(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), int(line.size()), bytes.data(), size, nullptr,
                        nullptr);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), DWORD(bytes.size()), &written,
              nullptr);
}

} // namespace

int wmain(int argc, wchar_t *argv[])
{
    if (argc != 3) {
        report(std::to_wstring(ERROR_BAD_ARGUMENTS)
               + L" Usage: vorrin-gamelauncher.exe GAME LEVEL");
        return ERROR_BAD_ARGUMENTS;
    }
    const auto failure = vorrin::startGameProgram(argv[1], argv[2]);
    if (!failure) {
        report(L"0");
        return 0;
    }
    report(std::to_wstring(failure->number) + L" " + failure->description);
    return int(failure->number);
}
