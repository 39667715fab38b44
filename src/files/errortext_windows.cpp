#include "files/errortext_windows.h"

#include <windows.h>

namespace vorrin {

namespace {

// A level over the size limit is refused with this number; any other gets the last sentence.
std::wstring ownText(unsigned long error)
{
    switch (error) {
    case ERROR_FILE_TOO_LARGE:
        return L"The file is too large.";
    default:
        return L"The system has no description of this failure.";
    }
}

} // namespace

std::wstring errorText(unsigned long error)
{
    wchar_t *text = nullptr;
    const DWORD length
        = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                             | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, error, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::wstring described = length ? std::wstring(text, length) : std::wstring();
    LocalFree(text);
    const auto first = described.find_first_not_of(L" \t\r\n");
    if (first == std::wstring::npos)
        return ownText(error);
    return described.substr(first, described.find_last_not_of(L" \t\r\n") + 1 - first);
}

} // namespace vorrin
