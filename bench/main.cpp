// vorrin-bench: measures what the editor costs, each figure beside its floor measured in the
// same run, the two taken in turn.
// Usage: vorrin-bench [--results FILE] [--pairs N] [--render-pairs N] [--chooser-pairs N]
//                     [--stall-runs N] [--display :N] [--editor PATH] [--only trips|stalls]
// --only trips counts a save's round trips alone, in seconds, and writes only their part of
// the results; --only stalls measures the window's stalls alone (a few minutes), likewise.

#include "callgrind.h"
#include "choosing.h"
#include "inprocess.h"
#include "junk.h"
#include "machine.h"
#include "plainread.h"
#include "process.h"
#include "rendering.h"
#include "report.h"
#include "stallreport.h"
#include "startup.h"
#include "trips.h"

#include "deadvolume.h"
#include "editor/form1.h"
#include "editor/qtdesktop.h"
#include "files/leveltext.h"
#include "model/levelgrid.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <cstdio>

using namespace bench;

namespace {

constexpr qint64 junkFileBytes = 1024 * 1024; // the most the reader takes
constexpr int renderLevels = 1000;
constexpr double creditsTickSeconds = 0.4;
constexpr int tripRounds = 3; // the counts hardly vary

// The defaults hold for each option not given. The three counts start above zero and settingsOf
// keeps them at 1 or more, so the median code has at least one sample to work on.
struct Settings {
    QString resultsPath;
    QString command; // as bench.sh was run: the arguments it passes on, not the ones it adds
    int pairs = 20;
    int renderPairs = 10;
    int chooserPairs = 5;
    int stallRuns = 3;
    QString display; // an X server for the second start-up pass; none: offscreen only
    QString editor = QStringLiteral(EDITOR); // bench.sh passes the editor as installed
    QString only;                            // "trips" or "stalls": that part alone
};

// Reads options as name and value pairs. A count that is no number becomes 0 through toInt() and
// is then raised to 1, so a mistyped --pairs gives a very short run rather than none.
Settings settingsOf(const QStringList &arguments)
{
    Settings settings;
    settings.command = QStringLiteral("./bench.sh");
    // Starts at 1 to pass over the program's name and stops one short of the end, so arguments[i +
    // 1] exists in every pass; an option given last with no value is not looked at.
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        // `--pairs 5 --display :7` leaves the command as `./bench.sh --pairs 5`. This has to come
        // before the chain below, which moves i on to the value.
        if (arguments[i] != QLatin1String("--results") && arguments[i] != QLatin1String("--display")
            && arguments[i] != QLatin1String("--editor"))
            settings.command
                += QLatin1Char(' ') + arguments[i] + QLatin1Char(' ') + arguments[i + 1];
        // Each branch takes its value with ++i, so that the loop's own ++i lands on the next
        // option and a value is not read as an option itself.
        if (arguments[i] == QLatin1String("--results"))
            settings.resultsPath = arguments[++i];
        else if (arguments[i] == QLatin1String("--pairs"))
            settings.pairs = qMax(1, arguments[++i].toInt());
        else if (arguments[i] == QLatin1String("--render-pairs"))
            settings.renderPairs = qMax(1, arguments[++i].toInt());
        else if (arguments[i] == QLatin1String("--chooser-pairs"))
            settings.chooserPairs = qMax(1, arguments[++i].toInt());
        else if (arguments[i] == QLatin1String("--stall-runs"))
            settings.stallRuns = qMax(1, arguments[++i].toInt());
        else if (arguments[i] == QLatin1String("--display"))
            settings.display = arguments[++i];
        else if (arguments[i] == QLatin1String("--editor"))
            settings.editor = arguments[++i];
        else if (arguments[i] == QLatin1String("--only"))
            settings.only = arguments[++i];
    }
    return settings;
}

// The median picks the unit for the whole spread, so the least and the most are shown in the same
// one: a median of 0.0004 s is scaled to 400 us, one of 0.25 s to 250 ms.
QString seconds(const Spread &spread)
{
    return spread.median < 0.001 ? spreadText(spread, 1e6, 2, QStringLiteral("us"))
                                 : spreadText(spread, 1e3, 1, QStringLiteral("ms"));
}

QString mebibytes(const Spread &spread)
{
    return spreadText(spread, 1, 1, QStringLiteral("MiB"));
}

// A row that keeps its place in the table with the reason in the measured cell. Its goal counts as
// met, so that a missing program or count does not read as a missed goal.
Figure notMeasured(const QString &name, const QString &why)
{
    return {name,
            QStringLiteral("not measured: ") + why,
            QStringLiteral("-"),
            {},
            QStringLiteral("-"),
            QString(),
            true,
            QString()};
}

// Tiled with its update check, news and session restore off, from a fresh configuration.
Program tiledProgram(const QDir &work, const QString &map)
{
    const QString config = work.filePath(QStringLiteral("tiled-config"));
    const QString data = work.filePath(QStringLiteral("tiled-data"));
    // Captures both paths by value, because the returned Program keeps this function after the
    // locals are gone. Removing the folders first drops whatever an earlier start saved there,
    // such as a session to restore.
    const auto prepare = [config, data] {
        QDir(config).removeRecursively();
        QDir(data).removeRecursively();
        QDir().mkpath(config + QStringLiteral("/mapeditor.org"));
        QFile settings(config + QStringLiteral("/mapeditor.org/tiled.conf"));
        if (settings.open(QIODevice::WriteOnly))
            settings.write("[Install]\nCheckForUpdates=false\nDisplayNews=false\n\n"
                           "[Startup]\nRestorePreviousSession=false\n");
    };
    // findExecutable gives an empty path when Tiled is not installed, which main() checks before
    // it adds the program. The preloaded library here is the Qt 5 build, while the other programs
    // get the Qt 6 one.
    return {QStringLiteral("Tiled"),
            QStandardPaths::findExecutable(QStringLiteral("tiled")),
            {map},
            {QStringLiteral("LD_PRELOAD=" FIRSTPAINT_QT5),
             QStringLiteral("XDG_CONFIG_HOME=") + config, QStringLiteral("XDG_DATA_HOME=") + data},
            prepare};
}

bool writeEmptyMap(const QString &path)
{
    QByteArray rows;
    // Each row is 20 times "0,", 40 bytes; the last row loses its final comma, as CSV separates
    // the cells and does not end them. The 20 and 15 must agree with the width and height written
    // below.
    for (int row = 0; row < 15; ++row)
        rows += QByteArray("0,").repeated(20).chopped(row == 14 ? 1 : 0) + '\n';
    QFile file(path);
    return file.open(QIODevice::WriteOnly)
        && file.write(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<map version=\"1.8\" orientation=\"orthogonal\" renderorder=\"right-down\" "
               "width=\"20\" height=\"15\" tilewidth=\"32\" tileheight=\"32\" infinite=\"0\" "
               "nextlayerid=\"2\" nextobjectid=\"1\">\n"
               " <layer id=\"1\" name=\"Tile Layer 1\" width=\"20\" height=\"15\">\n"
               "  <data encoding=\"csv\">\n"
               + rows + "</data>\n </layer>\n</map>\n")
        > 0;
}

// Start-up figures on one platform: the editor against the text floor (the goal) and the bare
// window, and Tiled against the bare window.
void addStartUp(std::vector<Figure> &figures, const std::vector<Program> &programs,
                const QString &platformName, const QStringList &platform, int rounds)
{
    std::fprintf(stderr, "Start-up, %s: %d rounds of %zu programs...\n", qPrintable(platformName),
                 rounds, programs.size());
    // The programs are known by their place from here on: 0 the editor, 1 the text floor, 2 the
    // bare window and, when there is one, 3 Tiled. The samples come back under the same indexes.
    const StartUpSamples s = measureStartUp(programs, platform, rounds);
    const QString on = QStringLiteral(", ") + platformName;
    // Trouble with one program leaves no usable comparison, so the whole platform becomes a single
    // row instead of a table with gaps.
    if (!s.trouble.isEmpty()) {
        figures.push_back(notMeasured(QStringLiteral("start-up") + on, s.trouble));
        return;
    }
    // Compares the times of program a with those of program b. The goal is judged on the median of
    // the ratios taken round by round: 1.08 meets a `most` of 1.1, 1.12 does not. With an empty
    // goal the row is for information and counts as met.
    const auto time = [&](std::size_t a, std::size_t b, const QString &name, const QString &goal,
                          double most, const QString &ifMissed) {
        const Spread ratio = spreadOf(ratios(s.seconds[a], s.seconds[b]));
        figures.push_back(
            {QStringLiteral("start-up to first paint, %1 vs %2").arg(programs[a].name, name) + on,
             seconds(spreadOf(s.seconds[a])),
             seconds(spreadOf(s.seconds[b])) + QLatin1Char(' ') + name, ratio, s.load.text(), goal,
             goal.isEmpty() || ratio.median <= most, ifMissed});
    };
    // The ratio is shown, but the goal is on the difference in MiB: a median of 1.8 more meets a
    // `most` of 2.0 however large the floor itself is. A `most` of 0 stands for no goal, so it
    // cannot be used to ask for no extra memory at all.
    const auto memory = [&](std::size_t a, std::size_t b, const QString &name, double most) {
        const Spread extra = spreadOf(differences(s.peakMegabytes[a], s.peakMegabytes[b]));
        const QString goal = most > 0 ? QStringLiteral("<= +%1 MiB (measured %2)")
                                            .arg(most)
                                            .arg(spreadText(extra, 1, 1, QStringLiteral("MiB")))
                                      : QString();
        figures.push_back({QStringLiteral("peak memory, %1 vs %2").arg(programs[a].name, name) + on,
                           mebibytes(spreadOf(s.peakMegabytes[a])),
                           mebibytes(spreadOf(s.peakMegabytes[b])) + QLatin1Char(' ') + name,
                           spreadOf(ratios(s.peakMegabytes[a], s.peakMegabytes[b])), s.load.text(),
                           goal, most <= 0 || extra.median <= most,
                           QStringLiteral("the editor's own pictures, fonts and widgets")});
    };
    const QString textFloor = QStringLiteral("text floor");
    const QString bare = QStringLiteral("bare window");
    // Only the comparisons with the text floor carry goals; those with the bare window below pass
    // an empty goal or a `most` of 0 and so cannot be missed.
    time(0, 1, textFloor, QStringLiteral("<= 1.1x"), 1.1,
         QStringLiteral("see the notes below the table"));
    memory(0, 1, textFloor, 2.0);
    time(0, 2, bare, QString(), 0, QString());
    memory(0, 2, bare, 0);
    // Tiled is last in the list and may be absent. Without this check its index would run past the
    // end of the samples.
    if (programs.size() > 3) {
        time(3, 2, bare, QString(), 0, QString());
        memory(3, 2, bare, 0);
    }
}

// One figure from two instruction counts; a count of 0 means callgrind could not make it.
Figure instructionFigure(const QString &name, double measured, double floor,
                         const QString &floorName, const QString &goal, double most,
                         const QString &ifMissed)
{
    if (measured <= 0 || floor <= 0)
        return notMeasured(name, QStringLiteral("callgrind gave no count"));
    // There is one count on each side and so one ratio, given as all three values of the spread. A
    // measured 102 M over a floor of 100 M gives 1.02, which meets a `most` of 1.03.
    const double ratio = measured / floor;
    return {name,
            instructionsText(measured),
            instructionsText(floor) + QLatin1Char(' ') + floorName,
            {ratio, ratio, ratio},
            QStringLiteral("-"),
            goal,
            goal.isEmpty() || ratio <= most,
            ifMissed};
}

// The window floor's font folder: the installed editor's own, beside its program as the
// package installs it; none for an editor run from its build tree.
QString fontFolderOf(const QString &editor)
{
    // An editor in /usr/bin gives /usr/bin/../share/vorrin-tarvo/fonts, which the return line
    // cleans to /usr/share/vorrin-tarvo/fonts. The existence check tells an installed editor from
    // one in its build tree.
    const QString folder
        = QFileInfo(editor).absolutePath() + QStringLiteral("/../share/vorrin-tarvo/fonts");
    return QFileInfo::exists(folder) ? QDir::cleanPath(folder) : QString();
}

// The editor's start-up to its first paint, offscreen, counted, against the window floor's: a
// window of its size with six push buttons and two labels in the same Tahoma from the same
// font folder.
void addStartUpInstructions(std::vector<Figure> &figures, const QDir &work, const Program &editor)
{
    std::fputs("Start-up, offscreen, under callgrind...\n", stderr);
    const QStringList platform{QStringLiteral("QT_QPA_PLATFORM=offscreen")};
    QStringList floorArguments{QStringLiteral("--buttons")};
    // With no folder the argument is left out altogether; an empty one would still reach the floor
    // program as an argument.
    if (const QString fonts = fontFolderOf(editor.path); !fonts.isEmpty())
        floorArguments << fonts;
    // Takes the editor's own environment, so that the same preloaded library ends the floor at its
    // first paint too. Otherwise the two counts would cover different spans.
    const Program floor{QStringLiteral("window floor"),
                        QStringLiteral(BENCH_WINDOW),
                        floorArguments,
                        editor.environment,
                        {}};
    // Both programs are counted through this one path, so they get the same platform setting and
    // differ only in their program, arguments and environment.
    const auto count = [&](const Program &program) {
        return instructionsOf(work, program.path, program.arguments,
                              platform + program.environment);
    };
    figures.push_back(instructionFigure(
        QStringLiteral("start-up to first paint, editor vs window floor, offscreen, instructions"),
        count(editor), count(floor),
        QStringLiteral("window floor (six push buttons and two labels in Tahoma)"),
        QStringLiteral("<= 1.03x"), 1.03, QStringLiteral("see the notes below the table")));
}

// The chooser opening a folder: to its first paint and to its full lists, counted, against
// QDir::entryList of the folder; timed, with the longest the window stood still.
void addChooser(std::vector<Figure> &figures, const QDir &work, const ChooserCase &folder,
                int pairs)
{
    std::fprintf(stderr, "Chooser, %s: %d pairs and callgrind...\n", qPrintable(folder.name),
                 pairs);
    const QString name = QStringLiteral("chooser opening a folder of ") + folder.name;
    // One call brings back the timed samples and the instruction counts together. Its trouble text
    // replaces all the rows of this folder with one, while a single count of 0 costs only its own
    // row.
    const ChooserSamples s = measureChooser(work, folder, pairs);
    if (!s.trouble.isEmpty()) {
        figures.push_back(notMeasured(name, s.trouble));
        return;
    }
    const QString floorName = QStringLiteral("QDir::entryList");
    const QString goal = QStringLiteral("<= 1.5x");
    const QString where = QStringLiteral("see the notes below the table");
    // The first paint has no goal of its own: the empty goal makes the 0 after it irrelevant.
    figures.push_back(instructionFigure(name + QStringLiteral(", to first paint"),
                                        s.firstPaintInstructions, s.floorInstructions, floorName,
                                        QString(), 0, QString()));
    // The 1.5 is compared only where the folder carries a goal. For the others the goal text is
    // empty and the row counts as met whatever its ratio.
    figures.push_back(instructionFigure(name + QStringLiteral(", to its full lists"),
                                        s.filledInstructions, s.floorInstructions, floorName,
                                        folder.goal ? goal : QString(), 1.5, where));
    // Both timed rows below stand against the same floor samples, so the text is made once.
    const QString floorTime = seconds(spreadOf(s.floor)) + QLatin1Char(' ') + floorName;
    figures.push_back({name + QStringLiteral(", to first paint, time"),
                       seconds(spreadOf(s.firstPaint)), floorTime,
                       spreadOf(ratios(s.firstPaint, s.floor)), s.load.text(), QString(), true,
                       QString()});
    figures.push_back({name + QStringLiteral(", to its full lists, time"),
                       seconds(spreadOf(s.filled)), floorTime, spreadOf(ratios(s.filled, s.floor)),
                       s.load.text(), QString(), true, QString()});
    // An absolute limit, since a slice of the thread has no floor to be compared with: 9 M
    // instructions meet it, 11 M do not. The goal text below repeats the number and must change
    // with it.
    const double mostSlice = 10e6;
    figures.push_back(
        s.longestSlice > 0
            ? Figure{name + QStringLiteral(", the longest slice of the window's thread"),
                     instructionsText(s.longestSlice),
                     QStringLiteral("-"),
                     {},
                     QStringLiteral("-"),
                     folder.goal ? QStringLiteral("<= 10.0 M instructions") : QString(),
                     !folder.goal || s.longestSlice <= mostSlice,
                     where}
            : notMeasured(name + QStringLiteral(", the longest slice of the window's thread"),
                          QStringLiteral("callgrind gave no count")));
    // Judged on the most and not on the median, as the goal says every run: gaps of 30, 40 and 120
    // ms miss it although their median is 40. Unlike the counts above, this goal holds for the
    // small folders as well.
    const Spread gap = spreadOf(s.longestGap);
    figures.push_back({name + QStringLiteral(", the longest the window stood still"),
                       seconds(gap),
                       QStringLiteral("-"),
                       {},
                       s.load.text(),
                       QStringLiteral("<= 100 ms in every run"),
                       gap.max <= 0.1,
                       where});
}

// Instructions per item: a run over many less a run over the first, so that the process's
// start and end fall out.
double perItem(double many, double one, qsizetype items)
{
    // 21 levels at 50 M instructions and one at 10 M give (50 - 10) / 20 = 2 M each. A failed
    // count or a single item gives 0, which instructionFigure turns into a row saying it was not
    // measured.
    return many > 0 && one > 0 && items > 1 ? (many - one) / double(items - 1) : 0;
}

// 11840 becomes "11.8 k instructions".
QString thousands(double instructions)
{
    return QStringLiteral("%1 k instructions").arg(instructions / 1e3, 0, 'f', 1);
}

// render per level, against libpng writing the same pictures with no filter at zlib level 1;
// 21 levels less one.
void addRenderCount(std::vector<Figure> &figures, const QDir &work, const QStringList &files)
{
    // Taking the run over one level from the run over 21 leaves the work of 20.
    const QStringList levels = files.mid(0, 21);
    // The output folder is emptied before each run, so that it holds only the pictures of that run
    // and a render never meets files already there.
    const auto render = [&](const QStringList &levelFiles, const QString &output) {
        QDir(output).removeRecursively();
        work.mkpath(output);
        return instructionsOf(work, QStringLiteral(LEVEL_TOOL),
                              QStringList{QStringLiteral("render")} + levelFiles
                                  + QStringList{QStringLiteral("-o"), output,
                                                QStringLiteral("--scale"), QStringLiteral("1")},
                              {});
    };
    // The two renders need separate folders. C++ leaves open which argument of perItem is worked
    // out first, and in a shared folder the run over one level could wipe the 21 pictures that the
    // floor needs next.
    const QString pictures = work.filePath(QStringLiteral("counted-pictures"));
    const double perLevel
        = perItem(render(levels, pictures),
                  render(levels.mid(0, 1), work.filePath(QStringLiteral("counted-picture"))),
                  levels.size());
    // Has to follow the renders, whose pictures it is given. Its count is spread over all 21
    // levels, with no run over a single picture taken off.
    const double writing = instructionsOf(work, QStringLiteral(BENCH_CHILD),
                                          {QStringLiteral("--png-floor"), pictures}, {});
    figures.push_back(
        instructionFigure(QStringLiteral("vorrin-level render, per level, instructions"), perLevel,
                          writing / double(levels.size()),
                          QStringLiteral("libpng writing the same pixels, no filter, zlib level 1"),
                          QStringLiteral("<= 1.10x"), 1.10,
                          QStringLiteral("see the notes below the table")));
}

// check per file, 1,000 files named by absolute paths in one call, against QFile opening and
// reading each of them and against a plain read loop (open, read, close).
void addCheckCount(std::vector<Figure> &figures, const QDir &work, const QStringList &files)
{
    // Gives the raw count of a whole process. Only the check command below is then freed of its
    // start and end; the two read loops are divided as they are.
    const auto count = [&](const QString &program, const QStringList &arguments) {
        return instructionsOf(work, program, arguments, {});
    };
    const QString tool = QStringLiteral(LEVEL_TOOL);
    const QString child = QStringLiteral(BENCH_CHILD);
    // The first file is in both runs, so the difference is the cost of the other 999. That leaves
    // out what the tool does once however many files it is given.
    const double perFile
        = perItem(count(tool, QStringList{QStringLiteral("check")} + files),
                  count(tool, {QStringLiteral("check"), files.first()}), files.size());
    // One process opens and reads every file with QFile; its whole count, start and end included,
    // is shared out over the files.
    const double qfile
        = count(child, QStringList{QStringLiteral("--qfile-each")} + files) / double(files.size());
    const double plain
        = count(child, QStringList{QStringLiteral("--plain-each")} + files) / double(files.size());
    const QString name = QStringLiteral("vorrin-level check, per file, 1,000 files, instructions");
    constexpr double goal = 12000;
    // The goal is a number of instructions, not a ratio, so the 0 passed as `most` is a filler: it
    // makes the row count as missed until the lines below set `met` from the count itself.
    Figure check
        = instructionFigure(name, perFile, qfile, QString(), QStringLiteral("<= 12 k instructions"),
                            0, QStringLiteral("see the notes below the table"));
    // The same test as in instructionFigure, turned round. When a count is missing, the row
    // already says so and must not be overwritten.
    if (perFile > 0 && qfile > 0) {
        check.measured = thousands(perFile);
        check.floor = thousands(qfile) + QStringLiteral(" QFile opening and reading the file");
        // 11,800 instructions a file meet the goal and 12,300 do not, whatever the ratio to QFile
        // is.
        check.met = perFile <= goal;
    }
    figures.push_back(check);
    // The same measured value over a cheaper floor, for information only. The empty goal keeps it
    // from being counted as missed.
    Figure againstPlain = instructionFigure(name + QStringLiteral(", vs a plain read"), perFile,
                                            plain, QString(), QString(), 0, QString());
    if (perFile > 0 && plain > 0) {
        againstPlain.measured = thousands(perFile);
        againstPlain.floor = QStringLiteral("%1 instructions a plain read loop (open, read, close)")
                                 .arg(plain, 0, 'f', 0);
    }
    figures.push_back(againstPlain);
}

// Writes the levels once and hands the same list to both counts. The rendering takes only the
// first 21 of them, the check takes them all.
void addLevelToolCounts(std::vector<Figure> &figures, const QDir &work)
{
    std::fputs("render and check under callgrind...\n", stderr);
    constexpr int levels = 1000;
    work.mkpath(QStringLiteral("counted"));
    QStringList files;
    for (int i = 0; i < levels; ++i) {
        // The number is padded to four digits, level0007.txt for the eighth, so that the names
        // sort in the order they are made.
        files << QDir(work.absoluteFilePath(QStringLiteral("counted")))
                     .absoluteFilePath(
                         QStringLiteral("level%1.txt").arg(i, 4, 10, QLatin1Char('0')));
        // The file is closed as it goes out of scope at the end of each pass, so its bytes are on
        // their way to the tools before the first of them runs. The index as the seed gives each
        // level the same content on every run.
        QFile file(files.last());
        if (!file.open(QIODevice::WriteOnly) || file.write(levelText(15, unsigned(i))) < 0) {
            figures.push_back(notMeasured(QStringLiteral("render and check, instructions"),
                                          QStringLiteral("cannot write the levels")));
            return;
        }
    }
    addRenderCount(figures, work, files);
    addCheckCount(figures, work, files);
}

void addReading(std::vector<Figure> &figures, const QString &name, const QString &path, int pairs)
{
    // Encoded once, out here, so that the plain read is not charged for turning a QString into a
    // file name in each call.
    const QByteArray fileName = QFile::encodeName(path);
    vorrin::LevelGrid grid;
    grid.ResetLevel();
    // ReadLevel returns true when it refuses a file. This uncounted read tells that before any
    // timing, since the time of a refusal would say nothing about reading.
    if (vorrin::ReadLevel(path, grid)) {
        figures.push_back(notMeasured(name, QStringLiteral("ReadLevel refused the file")));
        return;
    }
    unsigned sum = 0;
    // The two reads take turns in batches on the same path, so both find the file equally warm in
    // the system's cache. The grid is reused, which keeps its construction out of the figure.
    const PairedSamples s = alternate([&] { vorrin::ReadLevel(path, grid); },
                                      [&] { plainRead(fileName.constData(), sum); }, pairs);
    figures.push_back({name, seconds(spreadOf(s.a)),
                       seconds(spreadOf(s.b)) + QStringLiteral(" plain read"),
                       spreadOf(ratios(s.a, s.b)), s.load.text(), QString(), true, QString()});
}

void addReadingPeak(std::vector<Figure> &figures, const QString &file, int pairs)
{
    const QString name = QStringLiteral("ReadLevel peak memory, 1 MiB of junk lines");
    std::vector<double> level, plain;
    Load load;
    // Each read has a process of its own, because a process's peak memory never falls: read in one
    // process, the larger peak would hide every later one.
    for (int pair = 0; pair < pairs; ++pair) {
        const ProcessRun l
            = runProcess(QStringLiteral(BENCH_CHILD), {QStringLiteral("--read"), file});
        const ProcessRun p
            = runProcess(QStringLiteral(BENCH_CHILD), {QStringLiteral("--plain-read"), file});
        // One failed read discards the samples taken so far, as a peak from a process that did not
        // finish its work could pass for a saving.
        if (l.exitCode != 0 || p.exitCode != 0) {
            figures.push_back(notMeasured(name, QStringLiteral("a reading process failed")));
            return;
        }
        level.push_back(l.peakMegabytes);
        plain.push_back(p.peakMegabytes);
    }
    // Called after the last pair, so that the load shown spans all the samples.
    load.finish();
    figures.push_back({name, mebibytes(spreadOf(level)),
                       mebibytes(spreadOf(plain)) + QStringLiteral(" plain read"),
                       spreadOf(ratios(level, plain)), load.text(), QString(), true, QString()});
}

// DrawCredits and the repaint of the whole window, against a bare window's repaint.
void addCreditsTick(std::vector<Figure> &figures, int pairs)
{
    vorrin::QtDesktop desktop;
    vorrin::Form1 form(desktop, QString());
    form.show();
    QWidget bare;
    // A repaint costs more the larger the window is, so the floor takes the form's size. The size
    // is read after show(), when the form has been laid out.
    bare.resize(form.size());
    bare.show();
    // Lets both windows get through their show and first paint before timing. repaint() does
    // nothing on a widget that is not visible, so the figure depends on both being shown.
    QCoreApplication::processEvents();
    const PairedSamples s = alternate(
        [&] {
            form.creditsTick();
            form.repaint(); // the whole window, painted now rather than when events run
        },
        [&] { bare.repaint(); }, pairs);
    // The share is the median over the 0.4 s between ticks: 2 ms gives 0.005. The limit of 0.02
    // comes to 8 ms. The 0.02 and the 400 ms in the goal text are written out by hand and must
    // follow the constants.
    const Spread tick = spreadOf(s.a);
    figures.push_back({QStringLiteral("credits tick: DrawCredits + window repaint"), seconds(tick),
                       seconds(spreadOf(s.b)) + QStringLiteral(" bare window repaint"),
                       spreadOf(ratios(s.a, s.b)), s.load.text(),
                       QStringLiteral("< 0.02 of the 400 ms tick (measured %1)")
                           .arg(tick.median / creditsTickSeconds, 0, 'f', 4),
                       tick.median < 0.02 * creditsTickSeconds,
                       QStringLiteral("repaint only the cells whose look changed")});
}

void addRendering(std::vector<Figure> &figures, const QDir &work, int pairs)
{
    const QString name = QStringLiteral("vorrin-level render, 1,000 levels in one call");
    std::fprintf(stderr, "Rendering 1,000 levels: %d pairs...\n", pairs);
    // Both sides work on the same number of levels, so their times are compared pair by pair
    // without dividing by it. The row's name spells out the 1,000 that renderLevels holds.
    const RenderSamples s = measureRendering(work, renderLevels, pairs);
    if (!s.trouble.isEmpty()) {
        figures.push_back(notMeasured(name, s.trouble));
        return;
    }
    // Judged on the median: 0.95 meets the goal, 1.05 misses it, though single pairs may fall on
    // either side.
    const Spread ratio = spreadOf(ratios(s.render, s.reencode));
    figures.push_back({name, seconds(spreadOf(s.render)),
                       seconds(spreadOf(s.reencode))
                           + QStringLiteral(" Qt's default PNG writer, the same pictures"),
                       ratio, s.load.text(), QStringLiteral("<= 1.0x time"), ratio.median <= 1.0,
                       QStringLiteral("see the notes below the table")});
}

// The disk under `folder`, unless it is memory: a flush there would be no flush.
bool onDisk(const QString &folder, qint64 bytesNeeded)
{
    // The folder has to exist, as the volume is found from its path; one that cannot be found is
    // not valid and gives false. The free space must be more than asked for, not equal to it.
    const QStorageInfo storage(folder);
    return storage.isValid() && storage.fileSystemType() != "tmpfs"
        && storage.bytesAvailable() > bytesNeeded;
}

// Save, Load and Test Level to a local folder and to a volume answering each request after
// 0.2 s, and the Saves while the disk flushes, the editor pinged as a window manager pings it;
// prints them and writes their part of the results.
bool reportStalls(const Settings &settings, const QDir &work)
{
    // Filled in the order of the calls to measure() below, which is the order both reports get
    // them in.
    std::vector<StallCaseResult> results;
    // The editor runs in a folder of its own: bench.sh names it from the tree's root.
    const StallSetup setup{QFileInfo(settings.editor).absoluteFilePath(), settings.display, work,
                           settings.stallRuns};
    // Adds exactly one result a call. A case that cannot be set up, or a run without a display, is
    // stored with its reason and no samples, so the other cases still run and the report names
    // them all.
    const auto measure = [&](const StallCase &where, const QString &whyNot) {
        std::fprintf(stderr, "The window's stalls, %s: %d runs and callgrind...\n",
                     qPrintable(where.name), settings.stallRuns);
        StallSamples samples;
        if (!whyNot.isEmpty())
            samples.trouble = whyNot;
        else if (settings.display.isEmpty())
            samples.trouble = QStringLiteral("no --display given");
        else
            samples = measureStalls(setup, where);
        results.push_back({where, samples});
    };

    const StallCase local{QStringLiteral("a local folder"),
                          work.filePath(QStringLiteral("stall folder")), false};
    // The reason is empty when the folder could be made, and an empty reason is what lets
    // measure() go ahead.
    measure(local, work.mkpath(local.folder) ? QString() : QStringLiteral("cannot make it"));
    {
        // The braces end the slow volume before the disk is put under load below, so that the one
        // does not weigh on the other's figures. Both cases inside share this one volume and its
        // reason.
        const vorrin::DeadVolume slow(vorrin::DeadVolume::Kind::Slow,
                                      std::chrono::milliseconds(200));
        const QString whyNot = slow.ready() ? QString() : slow.whyNot();
        measure({QStringLiteral("a volume answering each request after 0.2 s"), slow.path()},
                whyNot);
        // The same volume again, now with the last flag set: the editor's home folder lies on it
        // too, not only the level's.
        measure({QStringLiteral("a home folder on a volume answering after 0.2 s"), slow.path(),
                 false, true},
                whyNot);
    }
    // The flush writes to the disk: /tmp may be memory, /var/tmp is not meant to be.
    const QTemporaryDir onTheDisk(QStringLiteral("/var/tmp/vorrin-bench-XXXXXX"));
    // Asks for twice the bytes that are flushed, 6 GiB for 3 GiB, in order to leave the disk room.
    // The validity check comes first because the path is of no use without a folder.
    const bool roomy = onTheDisk.isValid() && onDisk(onTheDisk.path(), 2 * flushBytes);
    measure({QStringLiteral("the disk flushing 3 GiB that dd wrote there"), onTheDisk.path(), true},
            roomy ? QString() : QStringLiteral("no disk with 6 GiB free under /var/tmp"));

    // Progress goes to stderr and the results to stdout, so the output can be redirected without
    // the progress lines. They are printed before the file is written and so survive a failure
    // there.
    std::fputs(stallsPlain(results).toUtf8().constData(), stdout);
    // No results file asked for is a success: the printed text is then the whole outcome.
    if (settings.resultsPath.isEmpty())
        return true;
    if (!writeResults(settings.resultsPath, QStringLiteral("stalls"),
                      stallsMarkdown(results, settings.command, settings.stallRuns)
                          + QLatin1Char('\n'))) {
        std::fprintf(stderr, "vorrin-bench: cannot write %s\n", qPrintable(settings.resultsPath));
        return false;
    }
    return true;
}

// Counts a save's round trips, prints them, and writes their part of the results.
bool reportTrips(const Settings &settings, const QDir &work)
{
    // A fixed number of rounds, not one of the settings, so --pairs has no effect on this part.
    const Trips trips = measureTrips(work, tripRounds);
    std::fputs(tripsPlain(trips).toUtf8().constData(), stdout);
    if (settings.resultsPath.isEmpty())
        return true;
    if (!writeResults(settings.resultsPath, QStringLiteral("trips"),
                      tripsMarkdown(trips, settings.command) + QLatin1Char('\n'))) {
        std::fprintf(stderr, "vorrin-bench: cannot write %s\n", qPrintable(settings.resultsPath));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to come before QApplication, which picks its platform as it is constructed. A platform
    // already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Settings settings = settingsOf(QApplication::arguments());

    // Removed with all its files when main() returns, on the early returns as well. It is declared
    // before everything that works in it.
    QTemporaryDir workFolder;
    if (!workFolder.isValid()) {
        std::fputs("vorrin-bench: cannot make a temporary folder\n", stderr);
        return 1;
    }
    const QDir work(workFolder.path());
    // Both parts return before the test files and the long measurements. Any other value of --only
    // falls through to the full run.
    if (settings.only == QLatin1String("trips"))
        return reportTrips(settings, work) ? 0 : 1;
    if (settings.only == QLatin1String("stalls"))
        return reportStalls(settings, work) ? 0 : 1;
    const QString junk = work.filePath(QStringLiteral("junk 1 MiB.txt"));
    const QString map = work.filePath(QStringLiteral("empty 20x15.tmx"));
    if (!writeJunkFile(junk, junkFileBytes) || !writeEmptyMap(map)) {
        std::fputs("vorrin-bench: cannot write the test files\n", stderr);
        return 1;
    }
    // Notes the load as the measurements begin. It stays const, and a copy of it is finished at
    // the end.
    const Load wholeRun;
    std::vector<Figure> figures;

    const QStringList preloadQt6{QStringLiteral("LD_PRELOAD=" FIRSTPAINT_QT6)};
    // addStartUp finds the programs by their place, so this order is fixed: the editor, the text
    // floor, the bare window. Tiled is appended after them, so leaving it out moves none of the
    // others.
    std::vector<Program> programs{
        {QStringLiteral("editor"), settings.editor, {}, preloadQt6, {}},
        {QStringLiteral("text floor"),
         QStringLiteral(BENCH_WINDOW),
         {QStringLiteral("--button")},
         preloadQt6,
         {}},
        {QStringLiteral("bare window"),
         QStringLiteral(BENCH_WINDOW),
         {QStringLiteral("--bare")},
         preloadQt6,
         {}},
    };
    const Program tiled = tiledProgram(work, map);
    // Needs both the program and the library built for Qt 5: without the library nothing would end
    // Tiled at its first paint.
    const bool withTiled = !tiled.path.isEmpty() && !QStringLiteral(FIRSTPAINT_QT5).isEmpty();
    if (withTiled)
        programs.push_back(tiled);
    // The platform is set for the started programs and not for this process, whose own choice was
    // made above. That allows a second pass on a real X server below.
    addStartUp(figures, programs, QStringLiteral("offscreen"),
               {QStringLiteral("QT_QPA_PLATFORM=offscreen")}, settings.pairs);
    addStartUpInstructions(figures, work, programs[0]);
    if (!settings.display.isEmpty())
        addStartUp(figures, programs, QStringLiteral("Xvfb"),
                   {QStringLiteral("QT_QPA_PLATFORM=xcb"),
                    QStringLiteral("DISPLAY=") + settings.display},
                   settings.pairs);
    else
        figures.push_back(
            notMeasured(QStringLiteral("start-up, Xvfb"), QStringLiteral("no --display given")));
    // Keeps a row for Tiled in the table, so that a reader sees it was left out and why.
    if (!withTiled)
        figures.push_back(notMeasured(QStringLiteral("start-up, Tiled"),
                                      QStringLiteral("tiled or Qt 5's headers are not installed")));

    std::fputs("Reading and the credits tick...\n", stderr);
    // The two files show different costs: the large one is mostly reading bytes, the small one
    // mostly opening and closing.
    addReading(figures, QStringLiteral("ReadLevel, 1 MiB of junk lines"), junk, settings.pairs);
    addReading(figures, QStringLiteral("ReadLevel, a real 330-byte level"),
               QStringLiteral(EXAMPLE_LEVEL), settings.pairs);
    addReadingPeak(figures, junk, settings.pairs);
    addCreditsTick(figures, settings.pairs);
    addRendering(figures, work, settings.renderPairs);
    addLevelToolCounts(figures, work);
    // The goal is set on the large folders: on a small one the dialog's own building and
    // painting, the same for any folder, outweighs listing it.
    for (const ChooserCase &folder :
         {ChooserCase{QStringLiteral("1,000 files"), 1000, 0, false},
          ChooserCase{QStringLiteral("10,000 files"), 10000, 0, false},
          ChooserCase{QStringLiteral("100,000 files"), 100000, 0, true},
          ChooserCase{QStringLiteral("10,000 subfolders"), 0, 10000, true}})
        addChooser(figures, work, folder, settings.chooserPairs);

    // Printed before the trips and stalls are measured, so a failure in those does not lose the
    // figures already made.
    std::fputs(plainTable(figures).toUtf8().constData(), stdout);
    // Each of the two writes its own part of the results. If the trips cannot be written the
    // stalls are not measured, and after either failure the figures part is left unwritten.
    if (!reportTrips(settings, work) || !reportStalls(settings, work))
        return 1;
    if (settings.resultsPath.isEmpty())
        return 0;
    // finish() changes the object and wholeRun is const, so a copy is finished. By now it spans
    // the trips and stalls as well.
    Load run = wholeRun;
    run.finish();
    // The first arg() fills %1 and %2 together, and each later one the lowest mark still left:
    // pairs %3, render pairs %4, the command %5, chooser pairs %6. The calls must keep that order
    // although %5 stands first in the text.
    const QString generated
        = QStringLiteral(
              "Command: `%5`. Machine: %1. Release build. Load average (1 minute) "
              "over the whole run: %2.\n\n"
              "Each figure's command and its floor ran in turn, A B A B, in the same "
              "run: start-up as rounds of editor, text floor, bare window and Tiled "
              "(%3 rounds after 2 not counted, on each platform, each round starting one "
              "program further on so that every program takes every place in the "
              "order equally often), reading and the "
              "credits tick as %3 pairs of batches of about 5 ms (after 3 pairs not "
              "counted), rendering as %4 pairs and each chooser folder as %6 pairs "
              "(after 1 not counted). Instruction counts are callgrind's, one run "
              "each. Each cell is the median with the least and the most in brackets; the ratio is "
              "each "
              "pair's own, so a change in load falls on both sides of it alike. The "
              "load column is the load average as that figure's samples began and "
              "ended.\n\n")
              .arg(machineDescription(), run.text())
              .arg(settings.pairs)
              .arg(settings.renderPairs)
              .arg(settings.command)
              .arg(settings.chooserPairs)
        + markdownTable(figures) + QLatin1Char('\n');
    // The third named part of the same file, beside "trips" and "stalls". A failure here gives
    // exit code 1 even though all was measured and printed.
    if (!writeResults(settings.resultsPath, QStringLiteral("figures"), generated)) {
        std::fprintf(stderr, "vorrin-bench: cannot write %s\n", qPrintable(settings.resultsPath));
        return 1;
    }
    return 0;
}
