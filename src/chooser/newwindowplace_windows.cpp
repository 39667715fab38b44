#include "chooser/newwindowplace.h"

#include <QGuiApplication>
#include <QWidget>

#include <qt_windows.h>

namespace vorrin {

void placeAsNewWindow(QWidget *window)
{
    if (QGuiApplication::platformName() != QLatin1String("windows"))
        return; // no window of the system's to place
    // The window system's choice is asked of a window of the same style that is never shown.
    const auto handle = reinterpret_cast<HWND>(window->winId());
    const auto style = DWORD(GetWindowLongPtrW(handle, GWL_STYLE)) & ~DWORD(WS_VISIBLE);
    const auto extendedStyle = DWORD(GetWindowLongPtrW(handle, GWL_EXSTYLE));
    HWND probe = CreateWindowExW(extendedStyle, L"STATIC", L"", style, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    if (!probe)
        return;
    RECT place;
    const bool placed = GetWindowRect(probe, &place);
    DestroyWindow(probe);
    if (placed)
        SetWindowPos(handle, nullptr, place.left, place.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace vorrin
