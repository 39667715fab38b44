// Vorrin Tarvo: the level editor's entry point.

#include "fonts.h"
#include "form1.h"
#include "qtdesktop.h"

#include <QApplication>
#include <QStringList>

#include <csignal>

int main(int argc, char *argv[])
{
#ifdef SIGXFSZ
    // A save past the file size limit must fail with an error we can report, not end the
    // program and the unsaved level with it.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    QApplication app(argc, argv);
    vorrin::loadWindowFonts();

    // The command line's argument text, as the desktop would hand it over in one piece.
    const QString commandLine = QApplication::arguments().mid(1).join(QLatin1Char(' '));

    vorrin::QtDesktop desktop;
    vorrin::Form1 window(desktop, commandLine);
    desktop.setOwner(&window);
    window.show();
    return app.exec();
}
