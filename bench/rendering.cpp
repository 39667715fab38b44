/*
 * Times a render of generated levels against a second program that re-encodes the pictures just
 * made. The levels are written once; then each pair runs the render first and the re-encoding
 * second, as the latter reads the former's output. A failure sets trouble and ends the measuring,
 * and pairs finished before it stay in the samples.
 */
#include "rendering.h"

#include "junk.h"
#include "process.h"

#include <QFile>

namespace bench {

RenderSamples measureRendering(const QDir &work, int levels, int pairs)
{
    // The load's starting average is taken here, before the levels are written.
    RenderSamples samples;
    QStringList arguments{QStringLiteral("render")};
    work.mkpath(QStringLiteral("levels"));
    for (int i = 0; i < levels; ++i) {
        // The index is padded to four digits: 7 gives levels/level0007.txt.
        const QString level
            = work.filePath(QStringLiteral("levels/level%1.txt").arg(i, 4, 10, QLatin1Char('0')));
        QFile file(level);
        if (!file.open(QIODevice::WriteOnly) || file.write(levelText(15, unsigned(i))) < 0) {
            samples.trouble = QStringLiteral("cannot write the levels");
            return samples;
        }
        arguments << level;
    }
    const QString rendered = work.filePath(QStringLiteral("rendered"));
    const QString reencoded = work.filePath(QStringLiteral("reencoded"));
    arguments << QStringLiteral("-o") << rendered << QStringLiteral("--scale")
              << QStringLiteral("1");

    const int warmUpPairs = 1;
    // Pair -1 runs in full but is not kept: with pairs = 5, six run and five are sampled. A
    // failure in it still counts as trouble.
    for (int pair = -warmUpPairs; pair < pairs; ++pair) {
        for (const QString &folder : {rendered, reencoded}) {
            // Cleared for each pair, so that pictures of an earlier run cannot make up the count
            // checked below.
            QDir(folder).removeRecursively();
            work.mkpath(folder);
        }
        const ProcessRun render = runProcess(QStringLiteral(LEVEL_TOOL), arguments);
        const qsizetype pictures = QDir(rendered).entryList({QStringLiteral("*.png")}).size();
        if (render.exitCode != 0 || pictures != levels) {
            samples.trouble = QStringLiteral("vorrin-level render exited with %1 and wrote %2 of "
                                             "%3 pictures")
                                  .arg(render.exitCode)
                                  .arg(pictures)
                                  .arg(levels);
            break;
        }
        const ProcessRun floor = runProcess(QStringLiteral(BENCH_CHILD),
                                            {QStringLiteral("--reencode"), rendered, reencoded});
        const QByteArray key("writing-seconds:");
        const qsizetype at = floor.output.indexOf(key);
        if (floor.exitCode != 0 || at < 0) {
            samples.trouble = QStringLiteral("the default PNG writer could not re-encode them");
            break;
        }
        if (pair < 0)
            continue;
        // Both values are pushed together, so entry i of each vector belongs to the same pair.
        samples.render.push_back(render.seconds);
        samples.reencode.push_back(floor.output.mid(at + key.size()).trimmed().toDouble());
    }
    samples.load.finish();
    return samples;
}

} // namespace bench
