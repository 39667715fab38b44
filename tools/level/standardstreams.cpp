/*
 * Puts the words "standard input" or "standard output" in messages where "-" was given, and reads
 * a level into a grid by way of openLevelSource, which each platform defines for itself.
 */
#include "standardstreams.h"

#include "files/leveltext.h"

#include <cerrno>

namespace vorrin {

QString sourceName(const QString &name)
{
    return isStandardStream(name) ? QStringLiteral("standard input") : name;
}

QString targetName(const QString &name)
{
    return isStandardStream(name) ? QStringLiteral("standard output") : name;
}

QString sourceFailure(const QString &name, const Failure &failure)
{
    QString message = sourceName(name) + QStringLiteral(": ") + failure.text();
    // Both sides are numbers taken from a Failure, so they are compared in the same numbering.
    if (failure.number == Failure::fromErrno(EFBIG).number)
        message += QStringLiteral(" (the editor reads no level file over 1 MiB)");
    else if (failure.number == notAPlainFile(false).number)
        message += QStringLiteral(" (levels are read from files and pipes, not devices)");
    return message;
}

std::optional<Failure> readLevelSource(const QString &name, LevelGrid &grid)
{
    PlainFile file;
    // A source that cannot be opened leaves the grid untouched.
    if (auto failure = openLevelSource(name, file))
        return failure;
    return ReadLevel(file, grid);
}

} // namespace vorrin
