// Vorrin Tarvo: the level editor's entry point.

#include "app/nodisplay.h"
#include "editor/argumenttext.h"
#include "editor/fonts.h"
#include "editor/form1.h"
#include "editor/qtdesktop.h"
#include "files/safewrite.h"

#include <QApplication>

#include <algorithm>

int main(int argc, char *argv[])
{
    vorrin::ignoreFileSizeSignal();
    // The command line's argument text, as the desktop would hand it over in one piece. Qt
    // would take its own options (-reverse, -style X, ...) out of it and act on them, but
    // every argument belongs to the level file's path: Qt sees only the program's name.
    const QString commandLine = vorrin::argumentText(argc, argv);
    int qtArgc = std::min(argc, 1);
    vorrin::watchForNoDisplay();
    QApplication app(qtArgc, argv);
    vorrin::endNoDisplayWatch();
    vorrin::loadWindowFonts();

    vorrin::QtDesktop desktop;
    vorrin::Form1 window(desktop, commandLine);
    desktop.setOwner(&window);
    window.appear();
    return app.exec();
}
