#include "output.h"

#include "arguments.h"
#include "files/failure.h"
#include "standardstreams.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace vorrin {

namespace {

// The first failure to write to stdout.
std::optional<Failure> stdoutFailure;

void noteStdoutFailure()
{
    if (!stdoutFailure)
        stdoutFailure = streamFailure();
}

void write(std::FILE *stream, const QByteArray &bytes)
{
    forgetStreamFailure();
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

void printResults(const QByteArray &lines)
{
    write(stdout, lines);
}

QByteArray shownName(const QString &name)
{
    // Printable ASCII, the usual name, needs no escape and is the same bytes in every
    // terminal's encoding.
    if (std::all_of(name.cbegin(), name.cend(),
                    [](QChar c) { return c.unicode() - 0x20u < 0x5Fu; }))
        return name.toLatin1();
    return shown(name).toLocal8Bit();
}

void printText(const QString &text)
{
    write(stdout, text.toLocal8Bit());
}

namespace {

void flushStdout()
{
    forgetStreamFailure();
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
    if (!stdoutFailure && std::ferror(stdout)) {
        forgetStreamFailure();
        stdoutFailure = streamFailure();
    }
    if (!stdoutFailure)
        return status;
    printError(QStringLiteral("standard output: ") + stdoutFailure->text());
    return exitTrouble;
}

} // namespace vorrin
