#include "editor/argumenttext.h"

#include <qt_windows.h>

namespace vorrin {

// Windows hands a program its command line as one text: the argument text is that text past
// the program's name and the blanks after it, untouched (quotes included), and argv, which
// the C run time split from it, is not needed.
QString argumentText(int, const char *const[])
{
    const QString line = QString::fromWCharArray(GetCommandLineW());
    qsizetype at = 0;
    if (line.startsWith(QLatin1Char('"'))) {
        const qsizetype closing = line.indexOf(QLatin1Char('"'), 1);
        at = closing < 0 ? line.size() : closing + 1;
    }
    while (at < line.size() && line.at(at) != QLatin1Char(' ') && line.at(at) != QLatin1Char('\t'))
        ++at;
    while (at < line.size()
           && (line.at(at) == QLatin1Char(' ') || line.at(at) == QLatin1Char('\t')))
        ++at;
    return line.mid(at);
}

} // namespace vorrin
