// A stand-in for the game: writes the raw command line it was given (GetCommandLineW) and the
// show state it was asked for (GetStartupInfoW) into the file named by VORRIN_STANDIN_REPORT,
// as UTF-8: "<command line>\n<wShowWindow>\n<1 if STARTF_USESHOWWINDOW, else 0>\n".

#include <windows.h>

#include <string>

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
        + ((startup.dwFlags & STARTF_USESHOWWINDOW) ? L"1" : L"0") + L"\n";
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
