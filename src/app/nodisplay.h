#pragma once
// Started where no display is named, Qt's platform finds none to show windows on and Qt ends
// the program with SIGABRT after lines about its plugins. Around the start of Qt's platform the
// editor then holds Qt's messages back; if the platform fails it prints one line that says there
// is no display and how to run the editor, and exits with status 1. Where it starts, Qt's
// messages follow as Qt gave them; where a display or a platform is named, nothing changes.

namespace vorrin {

// Before the QApplication is made.
void watchForNoDisplay();
// Once it is made: Qt's messages held back are handed on.
void endNoDisplayWatch();

} // namespace vorrin
