// Starting the game on Windows.

#error "Starting the game on Windows is not written: it needs CreateProcessW with the editor's folder searched before the PATH, the window shown minimized and activated (SW_SHOWMINIMIZED), and every failure reported with GetLastError's number and FormatMessageW's text, built and tested on a Windows machine."
