#include "output.h"

#include "arguments.h"
#include "files/failure.h"
#include "standardstreams.h"

#include <cerrno>
#include <cstdio>

namespace vorrin {

namespace {

// The first failure to write to stdout, as an errno value; 0 while there is none.
int stdoutFailure = 0;

void noteStdoutFailure()
{
    if (stdoutFailure == 0)
        stdoutFailure = errno != 0 ? errno : EIO;
}

void write(std::FILE *stream, const QByteArray &bytes)
{
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream) != size_t(bytes.size())
        && stream == stdout)
        noteStdoutFailure();
}

void printLine(std::FILE *stream, const QString &line)
{
    write(stream, (shown(line) + QLatin1Char('\n')).toLocal8Bit());
}

} // namespace

void printResult(const QString &line)
{
    printLine(stdout, line);
}

void printText(const QString &text)
{
    write(stdout, text.toLocal8Bit());
}

namespace {

void flushStdout()
{
    errno = 0;
    if (std::fflush(stdout) != 0)
        noteStdoutFailure();
}

} // namespace

void printBytes(const QByteArray &bytes)
{
    // What went before goes out as text.
    flushStdout();
    carryBytesOnStandardOutput();
    write(stdout, bytes);
}

void printError(const QString &message)
{
    // Keep the order of results and errors when both go to one terminal.
    flushStdout();
    printLine(stderr, programName + QStringLiteral(": ") + message);
}

int fileTrouble(const QString &name, const Failure &failure)
{
    printError(name + QStringLiteral(": ") + failure.text());
    return exitTrouble;
}

int usageError(const QString &message)
{
    printError(message);
    printLine(stderr, QStringLiteral("Try '%1 --help' for more information.").arg(programName));
    return exitTrouble;
}

int finishOutput(int status)
{
    flushStdout();
    if (stdoutFailure == 0 && std::ferror(stdout))
        stdoutFailure = EIO;
    if (stdoutFailure == 0)
        return status;
    printError(QStringLiteral("standard output: ") + Failure::fromErrno(stdoutFailure).text());
    return exitTrouble;
}

} // namespace vorrin
