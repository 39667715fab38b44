#pragma once
// Puts a top-level window where the window system puts a new window of its own: Qt would
// centre it on the screen, or a dialog over its owner. On Windows that is the place a window
// made with CW_USEDEFAULT gets; elsewhere the window manager places the window as it maps it,
// so nothing is done.

class QWidget;

namespace vorrin {

// Before the window is first shown.
void placeAsNewWindow(QWidget *window);

} // namespace vorrin
