/*
 * Turns a list of levels into pictures, settling where everything goes before anything is drawn.
 * targetsOf gives one target per level in the same order, and a bad combination ends as a usage
 * error before any level is read. The loop then takes the levels one by one. A failure there is
 * printed, raises the status to exitTrouble and costs only that level's picture.
 */
#include "render.h"

#include "arguments.h"
#include "files/safewrite.h"
#include "levelimage.h"
#include "model/levelgrid.h"
#include "options.h"
#include "output.h"
#include "standardstreams.h"

#include <QHash>

namespace vorrin {

namespace {

// "level1" for "levels/level1.txt": the name without its folder and its last extension.
QString pictureBaseName(const QString &level)
{
    const QString name = level.mid(level.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot in first place is no extension: ".txt" stays whole, "level1" has no dot (-1), and
    // "a.b.txt" becomes "a.b".
    return dot > 0 ? name.left(dot) : name;
}

// Where each level's picture goes; empty with a usage error's message when they cannot go.
// Built from the names as given, so they keep bytes that are not UTF-8.
QStringList targetsOf(const Options &options, QString &error)
{
    if (isStandardStream(options.output)) {
        if (options.levels.size() == 1)
            return {options.output};
        error = QStringLiteral("-o -: standard output takes the picture of one level only");
        return {};
    }
    if (!namesFolder(options.output)) {
        if (options.levels.size() == 1)
            return {options.output};
        error
            = QStringLiteral("-o '%1': several levels need an existing folder").arg(options.output);
        return {};
    }
    const QString folder = options.output.endsWith(QLatin1Char('/'))
        ? options.output
        : options.output + QLatin1Char('/');
    QStringList targets;
    QHash<QString, QString> levelOf;
    for (const QString &level : options.levels) {
        if (isStandardStream(level)) {
            error = QStringLiteral("-o '%1': standard input has no name to name its picture "
                                   "after; give the picture's file name")
                        .arg(options.output);
            return {};
        }
        const QString target = folder + pictureBaseName(level) + QStringLiteral(".png");
        // Two levels can share a base name: "a/one.txt" and "b/one.txt" with "-o out" both give
        // "out/one.png", and the second picture would replace the first. Giving one level twice is
        // refused the same way.
        if (levelOf.contains(target)) {
            error = QStringLiteral("'%1' and '%2' would both be drawn to '%3'")
                        .arg(levelOf.value(target), level, target);
            return {};
        }
        levelOf.insert(target, level);
        targets.append(target);
    }
    return targets;
}

} // namespace

int runRender(const Options &options)
{
    QString error;
    const QStringList targets = targetsOf(options, error);
    if (targets.isEmpty())
        return usageError(error);
    if (isStandardStream(options.output) && standardOutputIsATerminal())
        return usageError(QStringLiteral("-o -: standard output is a terminal; send the picture "
                                         "to a file or a pipe"));

    // Gathered for all levels before the first write, since the first picture could otherwise land
    // on a level read later. Identities are compared, not names, so another path to the same file
    // is caught too.
    QHash<QString, FileIdentity> levelFiles; // no picture may be written over a level
    for (const QString &level : options.levels) {
        if (const auto identity = sourceIdentity(level))
            levelFiles.insert(sourceName(level), *identity);
    }

    int status = exitSuccess;
    for (qsizetype i = 0; i < options.levels.size(); ++i) {
        const QString &level = options.levels[i];
        LevelGrid grid;
        grid.ResetLevel();
        if (const auto failure = readLevelSource(level, grid)) {
            printError(sourceFailure(level, *failure));
            // Nothing sets the status back, so with three levels and the second unreadable, the
            // first and third are still drawn and the result is 2.
            status = exitTrouble;
            continue;
        }
        // Without an identity there is nothing to compare, and the write goes ahead.
        const auto target = targetIdentity(targets[i]);
        const QString overwritten = target ? levelFiles.key(*target) : QString();
        // key() gives a null string when no level has this identity.
        if (!overwritten.isNull()) {
            printError(QStringLiteral("%1: not written, it is the level file '%2' itself")
                           .arg(targetName(targets[i]), overwritten));
            status = exitTrouble;
            continue;
        }
        const QByteArray picture = levelPng(grid, options.scale);
        if (isStandardStream(targets[i])) {
            // A failed write does not change the status here; finishOutput reports it.
            printBytes(picture);
            continue;
        }
        // Written through the level file writer: a failed write leaves no half picture.
        if (const auto failure = WriteFileSafely(fileNameOf(targets[i]), picture)) {
            printError(targets[i] + QStringLiteral(": ") + failure->text());
            status = exitTrouble;
        }
    }
    return status;
}

} // namespace vorrin
