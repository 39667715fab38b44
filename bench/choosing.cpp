/*
 * Times a probe program against a floor run on a folder made for the purpose, then has callgrind
 * count the same work. measureChooser builds the folder, runs the two in turn and reads the
 * seconds they print through valueOf. A failed run sets trouble, ends the pairs and skips the
 * counts. The folder is removed at the end.
 */
#include "choosing.h"

#include "callgrind.h"
#include "process.h"

#include <QFile>

namespace bench {

namespace {

// Clears what an earlier run left first: the probe waits for exact numbers of files and
// subfolders, so one stray entry would keep it waiting until it times out.
bool makeFolder(const QString &path, const ChooserCase &folder)
{
    QDir dir(path);
    if (!dir.removeRecursively() || !QDir().mkpath(path))
        return false;
    for (int i = 0; i < folder.files; ++i) {
        QFile file(dir.filePath(QStringLiteral("level%1.txt").arg(i, 6, 10, QLatin1Char('0'))));
        if (!file.open(QIODevice::WriteOnly))
            return false;
    }
    for (int i = 0; i < folder.folders; ++i) {
        if (!dir.mkdir(QStringLiteral("folder%1").arg(i, 5, 10, QLatin1Char('0'))))
            return false;
    }
    return true;
}

double valueOf(const QByteArray &output, const QByteArray &key)
{
    const qsizetype at = output.indexOf(key + ':');
    if (at < 0)
        return -1;
    // With "filled: 0.250000" starting at 22, the value starts at 22 + 6 + 1 = 29 and runs 9
    // characters, up to the newline at 38; the leading space is trimmed.
    return output.mid(at + key.size() + 1, output.indexOf('\n', at) - at - key.size() - 1)
        .trimmed()
        .toDouble();
}

} // namespace

ChooserSamples measureChooser(const QDir &work, const ChooserCase &folder, int pairs)
{
    ChooserSamples samples;
    const QString path = work.filePath(QStringLiteral("chooser ") + folder.name);
    if (!makeFolder(path, folder)) {
        samples.trouble = QStringLiteral("cannot make the folder");
        return samples;
    }
    // The chooser reads its remembered path: from a folder of the run's own, not the user's.
    const QStringList environment{QStringLiteral("QT_QPA_PLATFORM=offscreen"),
                                  QStringLiteral("XDG_CONFIG_HOME=")
                                      + work.filePath(QStringLiteral("config"))};
    const QStringList counts{path, QString::number(folder.files), QString::number(folder.folders)};
    const QString probe = QStringLiteral(BENCH_CHOOSER);
    const int warmUpPairs = 1;
    // Pair -1 is run and checked like the others but not recorded: three pairs make four rounds,
    // from -1 to 2.
    for (int pair = -warmUpPairs; pair < pairs; ++pair) {
        const ProcessRun open
            = runProcess(probe, QStringList{QStringLiteral("--open")} + counts, environment);
        const ProcessRun floor
            = runProcess(probe, {QStringLiteral("--entrylist"), path}, environment);
        if (open.exitCode != 0 || floor.exitCode != 0) {
            samples.trouble = QStringLiteral("the chooser (exit %1) or the floor (exit %2) failed")
                                  .arg(open.exitCode)
                                  .arg(floor.exitCode);
            break;
        }
        if (pair < 0)
            continue;
        samples.firstPaint.push_back(valueOf(open.output, "first-paint"));
        samples.filled.push_back(valueOf(open.output, "filled"));
        samples.longestGap.push_back(valueOf(open.output, "longest-gap"));
        samples.floor.push_back(valueOf(floor.output, "seconds"));
    }
    // Without valgrind these counts are 0, and the timings above still stand.
    if (samples.trouble.isEmpty()) {
        samples.firstPaintInstructions
            = instructionsOf(work, probe, QStringList{QStringLiteral("--count-paint")} + counts,
                             environment);
        samples.filledInstructions
            = instructionsOf(work, probe, QStringList{QStringLiteral("--count-full")} + counts,
                             environment);
        samples.longestSlice
            = largestDumpOf(work, probe, QStringList{QStringLiteral("--count-slices")} + counts,
                            environment);
        samples.floorInstructions
            = instructionsOf(work, probe, {QStringLiteral("--entrylist"), path}, environment);
    }
    samples.load.finish();
    // Reached after a failed pair too, since the loop breaks instead of returning.
    QDir(path).removeRecursively();
    return samples;
}

} // namespace bench
