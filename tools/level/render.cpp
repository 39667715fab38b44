#include "render.h"

#include "levelfile.h"
#include "levelgrid.h"
#include "levelimage.h"
#include "leveltext.h"
#include "options.h"
#include "output.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImageWriter>

namespace vorrin {

// Where each level's picture goes; empty with a usage error's message when they cannot go.
static QStringList targetsOf(const Options &options, QString &error)
{
    const QFileInfo output(options.output);
    if (!output.isDir()) {
        if (options.levels.size() == 1)
            return {options.output};
        error
            = QStringLiteral("-o '%1': several levels need an existing folder").arg(options.output);
        return {};
    }
    QStringList targets;
    QHash<QString, QString> levelOf;
    for (const QString &level : options.levels) {
        const QString target
            = QDir(options.output)
                  .filePath(QFileInfo(level).completeBaseName() + QStringLiteral(".png"));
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

static QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}

int runRender(const Options &options)
{
    QString error;
    const QStringList targets = targetsOf(options, error);
    if (targets.isEmpty())
        return usageError(error);

    int status = exitSuccess;
    for (qsizetype i = 0; i < options.levels.size(); ++i) {
        const QString &level = options.levels[i];
        LevelGrid grid;
        grid.ResetLevel();
        if (const auto failure = ReadLevel(level, grid)) {
            printError(level + QStringLiteral(": ") + failure->text());
            status = exitTrouble;
            continue;
        }
        // Written through the level file writer: a failed write leaves no half picture.
        if (const auto failure
            = WriteLevelFile(targets[i], pngOf(levelImage(grid, options.scale)))) {
            printError(targets[i] + QStringLiteral(": ") + failure->text());
            status = exitTrouble;
        }
    }
    return status;
}

} // namespace vorrin
