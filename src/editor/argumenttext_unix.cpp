/*
 * Decodes the arguments after argv[0] from the file-name encoding; with none, the result is empty.
 */
#include "editor/argumenttext.h"

#include <QFile>
#include <QStringList>

namespace vorrin {

QString argumentText(int argc, const char *const argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));
    return arguments.join(QLatin1Char(' '));
}

} // namespace vorrin
