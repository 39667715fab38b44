#pragma once
// Where the tool speaks: results go to stdout, errors to stderr, so that scripts can
// keep the two apart.

#include <QString>

namespace vorrin {

inline const QString programName = QStringLiteral("vorrin-level");

// Exit statuses, documented in the help text.
inline constexpr int exitSuccess = 0;
inline constexpr int exitNotWhole = 1;
inline constexpr int exitTrouble = 2; // a usage error, or a file that could not be read or written

// One line of results on stdout.
void printResult(const QString &line);
// One error on stderr, after the program's name.
void printError(const QString &message);
// A usage error: the message, a pointer to --help, and the exit status to return.
int usageError(const QString &message);

} // namespace vorrin
