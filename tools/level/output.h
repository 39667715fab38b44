#pragma once
// Where the tool speaks: results go to stdout, errors to stderr, so that scripts can
// keep the two apart. Every line is one line: names in it are shown with their control
// characters escaped.

#include "files/failure.h"

#include <QString>

namespace vorrin {

inline const QString programName = QStringLiteral("vorrin-level");

// Exit statuses, documented in the help text.
inline constexpr int exitSuccess = 0;
inline constexpr int exitNotWhole = 1;
inline constexpr int exitRefused = 1; // export, import: the level or map cannot be carried over
inline constexpr int exitTrouble = 2; // a usage error, or a file that could not be read or written

// One line of results on stdout.
void printResult(const QString &line);
// Lines of results on stdout, each ending in a line feed, already in the terminal's
// encoding, names in them as shownName gives them.
void printResults(const QByteArray &lines);
// A name as a line of results shows it (see shown()), in the terminal's encoding.
QByteArray shownName(const QString &name);
// Text of several lines on stdout, as it is.
void printText(const QString &text);
// A file's bytes on stdout, for "-o -"; a failure shows when the output is finished.
void printBytes(const QByteArray &bytes);
// One error on stderr, after the program's name.
void printError(const QString &message);
// A file that could not be read or written: "name: failure" and the exit status to return.
int fileTrouble(const QString &name, const Failure &failure);
// A usage error: the message, a pointer to --help, and the exit status to return.
int usageError(const QString &message);

// Flushes stdout and returns the status to exit with: exitTrouble, with the reason on
// stderr, if any result could not be written.
int finishOutput(int status);

} // namespace vorrin
