// A stand-in for the game: writes the raw command line it was given (GetCommandLineW), the
// show state it was asked for (GetStartupInfoW) and the level's first line as a game of the
// old kind reads it (its argument in the ANSI code page, opened by the ANSI functions) into
// the file named by VORRIN_STANDIN_REPORT, as UTF-8: "<command line>\n<wShowWindow>\n
// <1 if STARTF_USESHOWWINDOW, else 0>\n<first line, or "cannot open: " and the error>\n".

#include <windows.h>

#include <string>

namespace {

// The game's one argument: what its ANSI command line `vorrin2.exe "path"` holds in quotes.
std::string ansiArgument()
{
    const std::string line = GetCommandLineA();
    const size_t open = line.find('"');
    const size_t close = line.rfind('"');
    return open < close && close != std::string::npos ? line.substr(open + 1, close - open - 1)
                                                      : std::string();
}

std::wstring firstLine()
{
    HANDLE level = CreateFileA(ansiArgument().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (level == INVALID_HANDLE_VALUE)
        return L"cannot open: " + std::to_wstring(GetLastError());
    char bytes[64];
    DWORD got = 0;
    const bool read = ReadFile(level, bytes, sizeof bytes, &got, nullptr);
    CloseHandle(level);
    if (!read)
        return L"cannot read";
    std::wstring line;
    for (DWORD i = 0; i < got && bytes[i] != '\r' && bytes[i] != '\n'; ++i)
        line += wchar_t(static_cast<unsigned char>(bytes[i]));
    return line;
}

} // namespace

int wmain()
{
    wchar_t report[MAX_PATH * 4];
    if (!GetEnvironmentVariableW(L"VORRIN_STANDIN_REPORT", report, sizeof report / sizeof *report))
        return 2;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    const std::wstring text = std::wstring(GetCommandLineW()) + L"\n"
        + std::to_wstring(startup.wShowWindow) + L"\n"
        + ((startup.dwFlags & STARTF_USESHOWWINDOW) ? L"1" : L"0") + L"\n" + firstLine() + L"\n";
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string bytes(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), bytes.data(), size, nullptr,
                        nullptr);
    // Written under another name first, so the test never reads half a report.
    const std::wstring partial = std::wstring(report) + L".part";
    HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 3;
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr)
        && written == bytes.size();
    CloseHandle(file);
    return ok && MoveFileExW(partial.c_str(), report, MOVEFILE_REPLACE_EXISTING) ? 0 : 4;
}
