#include "output.h"

#include <cstdio>

namespace vorrin {

static void printLine(std::FILE *stream, const QString &line)
{
    const QByteArray bytes = (line + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

void printResult(const QString &line)
{
    printLine(stdout, line);
}

void printError(const QString &message)
{
    // Keep the order of results and errors when both go to one terminal.
    std::fflush(stdout);
    printLine(stderr, programName + QStringLiteral(": ") + message);
}

int usageError(const QString &message)
{
    printError(message);
    printLine(stderr, QStringLiteral("Try '%1 --help' for more information.").arg(programName));
    return exitTrouble;
}

} // namespace vorrin
