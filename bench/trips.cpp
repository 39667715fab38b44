/*
 * Counts the requests that small saves cost on a volume and turns the counts into a Markdown
 * section or plain lines. measureTrips first makes a map and the level that every save must
 * reproduce, then hands each save to countSave, which adds one count to that way's SaveTrips. The
 * order of the ways ties the parts together: the first is the floor that ratios are taken against,
 * the last is the one held to the goal, and both reports pick their columns by index. The first
 * trouble ends the measuring, and both reports look for it before they touch the rows.
 */
#include "trips.h"

#include "junk.h"
#include "process.h"
#include "samples.h"

#include "deadvolume.h"

#include <QFile>

#include <functional>

#include <sys/stat.h>

namespace bench {

namespace {

struct Way {
    QString name;
    QString program;
    // Called anew for each save, as the target changes. The functions given in measureTrips hold
    // references to its locals, so a Way must not outlive that call.
    std::function<QStringList(const QString &target)> arguments;
};

struct Save {
    QString name;
    bool overwrite;
    double goal;
};

// A short write counts as a failure.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as empty, so a save that left no file fails the comparison
// with the level's bytes.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One save into a folder of its own on the volume; its requests, or a trouble.
QString countSave(vorrin::DeadVolume &volume, const Way &way, const Save &save,
                  const QString &folder, const QByteArray &level, SaveTrips &trips)
{
    const QString target = folder + QStringLiteral("/level.txt");
    // mkdir also fails on a folder that exists, so no save can start from what an earlier one
    // left. The level to be overwritten is written here, before the count begins.
    if (::mkdir(QFile::encodeName(folder).constData(), 0755) != 0
        || (save.overwrite && !writeFile(target, levelText(15, 1))))
        return QStringLiteral("cannot prepare the folder on the volume");
    // Making the folder and the old level puts their names in the kernel's cache. This must come
    // after both and before the count, or the save would be spared requests.
    vorrin::DeadVolume::letCacheRunOut();
    ProcessRun run;
    // Only the program runs inside the counted call; the reading back below would otherwise add
    // requests of its own.
    const vorrin::VolumeRequests counted
        = volume.requestsOf([&] { run = runProcess(way.program, way.arguments(target)); });
    if (run.exitCode != 0)
        return way.name + QStringLiteral(" failed");
    if (!counted.known)
        return QStringLiteral("the volume did not say its count");
    if (bytesOf(target) != level)
        return way.name + QStringLiteral(" saved other bytes");
    // Reached only once the exit code, the count and the saved bytes have passed, so a failed save
    // leaves no figure.
    trips.requests.push_back(counted.total());
    trips.byOperation = counted.text();
    return QString();
}

// Rounds of 14, 14 and 16 give "14 (14-16)"; three rounds of 14 give just "14".
QString countText(const std::vector<double> &requests)
{
    const Spread spread = spreadOf(requests);
    if (spread.min == spread.max)
        return QString::number(spread.median);
    return QStringLiteral("%1 (%2-%3)").arg(spread.median).arg(spread.min).arg(spread.max);
}

// Medians keep one odd round from moving the ratio: 12 against a floor of 10 is 1.2. The floor's
// median must not be zero.
double ratioOf(const SaveTrips &trips, const SaveTrips &floor)
{
    return spreadOf(trips.requests).median / spreadOf(floor.requests).median;
}

QString withRatio(const SaveTrips &trips, const SaveTrips &floor)
{
    return QStringLiteral("%1 (%2x)")
        .arg(countText(trips.requests))
        .arg(ratioOf(trips, floor), 0, 'f', 2);
}

// Compares the unrounded ratio, so 1.204 against a goal of 1.2 is missed although the table shows
// 1.20x.
bool met(const TripRow &row)
{
    return ratioOf(row.ways.back(), row.ways.front()) <= row.goal;
}

// Shows one decimal, so a goal with more would be printed rounded.
QString goalText(const TripRow &row)
{
    return QStringLiteral("<= %1x").arg(row.goal, 0, 'f', 1);
}

} // namespace

Trips measureTrips(const QDir &work, int rounds)
{
    std::fprintf(stderr, "A save's round trips: %d rounds, a second or so each...\n", rounds);
    Trips trips;
    const QString map = work.filePath(QStringLiteral("trips.tmx"));
    const QString level = work.filePath(QStringLiteral("trips.txt"));
    const QString tool = QStringLiteral(LEVEL_TOOL);
    // The level is itself imported from the exported map, so the import measured later can be held
    // to the very same bytes that the other two ways copy. The import runs only if the export
    // succeeded.
    if (runProcess(tool,
                   {QStringLiteral("export"), QStringLiteral(EXAMPLE_LEVEL), QStringLiteral("-o"),
                    map})
                .exitCode
            != 0
        || runProcess(tool, {QStringLiteral("import"), map, QStringLiteral("-o"), level}).exitCode
            != 0) {
        trips.trouble = QStringLiteral("vorrin-level could not make the map and its level");
        return trips;
    }
    const QByteArray bytes = bytesOf(level);
    const QString child = QStringLiteral(BENCH_CHILD);
    const std::vector<Way> ways{
        {QStringLiteral("QSaveFile"), child,
         [&](const QString &target) {
             return QStringList{QStringLiteral("--qsavefile"), level, target};
         }},
        {QStringLiteral("plain POSIX"), child,
         [&](const QString &target) {
             return QStringList{QStringLiteral("--posix-save"), level, target};
         }},
        {QStringLiteral("vorrin-level import"), tool,
         [&](const QString &target) {
             return QStringList{QStringLiteral("import"), map, QStringLiteral("-o"), target};
         }},
    };
    // The goals are multiples of the floor: at 10 requests for the floor, a new file may cost 12
    // and an overwrite 15.
    const std::vector<Save> saves{{QStringLiteral("new file"), false, 1.2},
                                  {QStringLiteral("overwrite of a 330-byte level"), true, 1.5}};

    vorrin::DeadVolume volume(vorrin::DeadVolume::Kind::Slow);
    if (!volume.ready()) {
        trips.trouble = volume.whyNot();
        return trips;
    }
    for (std::size_t s = 0; s < saves.size(); ++s) {
        // Gets one slot for each way, in the same order, so that row.ways[w] belongs to ways[w].
        TripRow row{saves[s].name, {}, saves[s].goal};
        for (const Way &way : ways)
            row.ways.push_back({way.name, {}, QString()});
        // In turn, as the other figures are: one save of each way, then the next round.
        for (int round = 0; round < rounds; ++round) {
            for (std::size_t w = 0; w < ways.size(); ++w) {
                // Save, way and round make the name unique on the one volume that all saves share:
                // "/1-2-0" is the overwrite by the third way in the first round.
                const QString folder
                    = volume.path() + QStringLiteral("/%1-%2-%3").arg(s).arg(w).arg(round);
                trips.trouble = countSave(volume, ways[w], saves[s], folder, bytes, row.ways[w]);
                if (!trips.trouble.isEmpty())
                    return trips;
            }
        }
        trips.rows.push_back(row);
    }
    return trips;
}

QString tripsMarkdown(const Trips &trips, const QString &command)
{
    QString text
        = QStringLiteral("Command: `%1`. The requests the kernel sent a FUSE volume held in "
                         "memory (tests/deadvolume) that answers at once and lets the kernel keep "
                         "names and attributes for %2 s, as sshfs does: each is a round trip on a "
                         "network home. Each save goes into a folder of its own whose cached names "
                         "have run out, so each starts as a save on a network home not looked at "
                         "for a while; the three ways take turns.\n\n")
              .arg(command)
              .arg(std::chrono::duration<double>(vorrin::DeadVolume::cacheTime).count());
    if (!trips.trouble.isEmpty())
        return text + QStringLiteral("Not measured: %1.\n").arg(trips.trouble);
    text += QStringLiteral("| Save of a 330-byte level | `QSaveFile` floor | plain POSIX (temp, "
                           "write, fsync, rename, fsync folder) | `vorrin-level import MAP -o "
                           "FILE` | Goal | Result |\n"
                           "|---|---|---|---|---|---|\n");
    // One arg call fills all the places in a single pass, so a percent sign in one text cannot be
    // taken for a place.
    for (const TripRow &row : trips.rows)
        text
            += QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 |\n")
                   .arg(row.save, countText(row.ways[0].requests),
                        withRatio(row.ways[1], row.ways[0]), withRatio(row.ways[2], row.ways[0]),
                        goalText(row), met(row) ? QStringLiteral("met") : QStringLiteral("MISSED"));
    text += QStringLiteral("\nThe requests of the last round, by operation:\n\n"
                           "| Save | Way | Requests |\n|---|---|---|\n");
    for (const TripRow &row : trips.rows)
        for (const SaveTrips &way : row.ways)
            text += QStringLiteral("| %1 | %2 | %3 |\n").arg(row.save, way.way, way.byOperation);
    return text;
}

// Gives the same figures and verdicts as the Markdown table, one line for each kind of save,
// without the counts by operation.
QString tripsPlain(const Trips &trips)
{
    if (!trips.trouble.isEmpty())
        return QStringLiteral("save round trips: not measured: %1\n").arg(trips.trouble);
    QString text;
    for (const TripRow &row : trips.rows)
        text
            += QStringLiteral("save round trips, %1: QSaveFile %2, plain POSIX %3, "
                              "vorrin-level import %4, goal %5: %6\n")
                   .arg(row.save, countText(row.ways[0].requests),
                        withRatio(row.ways[1], row.ways[0]), withRatio(row.ways[2], row.ways[0]),
                        goalText(row), met(row) ? QStringLiteral("met") : QStringLiteral("MISSED"));
    return text;
}

} // namespace bench
