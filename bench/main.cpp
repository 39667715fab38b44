// vorrin-bench: measures what the editor costs, each figure beside its floor in the same run.
// Usage: vorrin-bench [--results FILE] [--runs N] [Google Benchmark flags]

#include "junk.h"
#include "machine.h"
#include "plainread.h"
#include "process.h"
#include "report.h"

#include "form1.h"
#include "levelgrid.h"
#include "leveltext.h"
#include "qtdesktop.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <iostream>
#include <map>

using namespace bench;

namespace {

constexpr double megabyte = 1024.0 * 1024.0;
constexpr qint64 bigFileBytes = 256 * 1024 * 1024;
constexpr qint64 smallFileBytes = 1024 * 1024;
constexpr int renderLevels = 1000;
constexpr int creditsTickMilliseconds = 400;

// Keeps each in-process figure, in seconds per iteration, and prints progress to stderr.
class Capture : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> seconds;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                seconds[run.run_name.function_name] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

QString ms(double seconds) { return QStringLiteral("%1 ms").arg(seconds * 1000, 0, 'f', 2); }
QString us(double seconds) { return QStringLiteral("%1 us").arg(seconds * 1e6, 0, 'f', 2); }
QString mb(double megabytes) { return QStringLiteral("%1 MB").arg(megabytes, 0, 'f', 1); }
QString rate(double bytesPerSecond)
{
    return QStringLiteral("%1 MB/s").arg(bytesPerSecond / megabyte, 0, 'f', 0);
}

void registerReading(const QString &tenRows, const QString &bigJunk)
{
    const auto readLevel = [](benchmark::State &state, QString path, qint64 bytes) {
        vorrin::LevelGrid grid;
        grid.ResetLevel();
        for (auto _ : state) {
            if (vorrin::ReadLevel(path, grid))
                state.SkipWithError("ReadLevel failed");
        }
        state.SetBytesProcessed(state.iterations() * bytes);
    };
    const auto plain = [](benchmark::State &state, QString path, qint64 bytes) {
        const QByteArray name = QFile::encodeName(path);
        unsigned sum = 0;
        for (auto _ : state) {
            if (!plainRead(name.constData(), sum))
                state.SkipWithError("cannot open");
            benchmark::DoNotOptimize(sum);
        }
        state.SetBytesProcessed(state.iterations() * bytes);
    };
    const qint64 tenBytes = QFileInfo(tenRows).size();
    benchmark::RegisterBenchmark("read/10 rows/ReadLevel", readLevel, tenRows, tenBytes)->UseRealTime();
    benchmark::RegisterBenchmark("read/10 rows/plain", plain, tenRows, tenBytes)->UseRealTime();
    benchmark::RegisterBenchmark("read/256 MB junk/ReadLevel", readLevel, bigJunk, bigFileBytes)
        ->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("read/256 MB junk/plain", plain, bigJunk, bigFileBytes)
        ->UseRealTime()->Unit(benchmark::kMillisecond);
}

void registerCreditsTick()
{
    benchmark::RegisterBenchmark("credits tick", [](benchmark::State &state) {
        vorrin::QtDesktop desktop;
        vorrin::Form1 form(desktop, QString());
        form.show();
        QCoreApplication::processEvents();
        for (auto _ : state) {
            form.creditsTick();
            form.repaint(); // the whole window, painted now rather than when events run
        }
    })->UseRealTime()->Unit(benchmark::kMicrosecond);
}

struct StartUp {
    double editorSeconds = 0, bareSeconds = 0, editorPeak = 0, barePeak = 0;
    bool ok = true;
};

// Interleaved, so that a change in the machine's load falls on both alike.
StartUp measureStartUp(int runs)
{
    const QString child = QStringLiteral(BENCH_CHILD);
    std::vector<double> editor, bare, editorPeak, barePeak;
    StartUp result;
    for (int i = -2; i < runs; ++i) { // two warm-up runs each, not counted
        const ProcessRun e = runProcess(child, {QStringLiteral("--editor")});
        const ProcessRun b = runProcess(child, {QStringLiteral("--bare")});
        if (e.exitCode != 0 || b.exitCode != 0)
            result.ok = false;
        if (i < 0)
            continue;
        editor.push_back(e.seconds);
        bare.push_back(b.seconds);
        editorPeak.push_back(e.peakMegabytes);
        barePeak.push_back(b.peakMegabytes);
    }
    result.editorSeconds = median(editor);
    result.bareSeconds = median(bare);
    result.editorPeak = median(editorPeak);
    result.barePeak = median(barePeak);
    return result;
}

// Peak memory of a whole process that reads one file, the most of three runs.
double readingPeak(const QString &mode, const QString &file)
{
    double peak = 0;
    for (int i = 0; i < 3; ++i) {
        const ProcessRun run = runProcess(QStringLiteral(BENCH_CHILD), {mode, file});
        if (run.exitCode != 0)
            return -1;
        peak = qMax(peak, run.peakMegabytes);
    }
    return peak;
}

struct Rendering {
    double levelSeconds = 0, flatSeconds = 0;
    QString trouble; // empty when both ran
};

Rendering measureRendering(const QDir &work, int runs)
{
    Rendering result;
    const QString tool = QStringLiteral(LEVEL_TOOL);
    QStringList arguments{QStringLiteral("render")};
    work.mkpath(QStringLiteral("levels"));
    for (int i = 0; i < renderLevels; ++i) {
        const QString level = work.filePath(QStringLiteral("levels/level%1.txt").arg(i, 4, 10, QLatin1Char('0')));
        QFile file(level);
        if (!file.open(QIODevice::WriteOnly) || file.write(levelText(15, unsigned(i))) < 0)
            return {0, 0, QStringLiteral("cannot write the levels")};
        arguments << level;
    }
    const QString rendered = work.filePath(QStringLiteral("rendered"));
    const QString flat = work.filePath(QStringLiteral("flat"));
    arguments << QStringLiteral("-o") << rendered << QStringLiteral("--scale") << QStringLiteral("1");
    std::vector<double> level, plain;
    for (int i = 0; i < runs; ++i) {
        QDir(rendered).removeRecursively();
        QDir(flat).removeRecursively();
        work.mkpath(QStringLiteral("rendered"));
        work.mkpath(QStringLiteral("flat"));
        const ProcessRun r = runProcess(tool, arguments);
        const ProcessRun f = runProcess(QStringLiteral(BENCH_CHILD),
                                        {QStringLiteral("--flat-pngs"),
                                         QString::number(renderLevels), flat});
        const qsizetype pictures = QDir(rendered).entryList({QStringLiteral("*.png")}).size();
        if (r.exitCode != 0 || pictures != renderLevels)
            return {0, 0, QStringLiteral("vorrin-level render exited with %1 and wrote %2 of %3 "
                                         "pictures").arg(r.exitCode).arg(pictures).arg(renderLevels)};
        if (f.exitCode != 0)
            return {0, 0, QStringLiteral("the flat pictures could not be written")};
        level.push_back(r.seconds);
        plain.push_back(f.seconds);
    }
    result.levelSeconds = median(level);
    result.flatSeconds = median(plain);
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);

    QString resultsPath;
    int runs = 20;
    const QStringList arguments = QApplication::arguments();
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--results"))
            resultsPath = arguments[++i];
        else if (arguments[i] == QLatin1String("--runs"))
            runs = qMax(1, arguments[++i].toInt());
    }

    // Everything made here goes when the folder does, the 256 MB file included.
    QTemporaryDir workFolder;
    if (!workFolder.isValid()) {
        std::fputs("vorrin-bench: cannot make a temporary folder\n", stderr);
        return 1;
    }
    const QDir work(workFolder.path());
    const QString tenRows = work.filePath(QStringLiteral("ten rows.txt"));
    const QString smallJunk = work.filePath(QStringLiteral("junk 1 MB.txt"));
    const QString bigJunk = work.filePath(QStringLiteral("junk 256 MB.txt"));
    QFile ten(tenRows);
    if (!ten.open(QIODevice::WriteOnly) || ten.write(levelText(10, 7)) < 0
        || !writeJunkFile(smallJunk, smallFileBytes) || !writeJunkFile(bigJunk, bigFileBytes)) {
        std::fputs("vorrin-bench: cannot write the test files\n", stderr);
        return 1;
    }
    ten.close();

    std::fputs("In-process loops (Google Benchmark):\n", stderr);
    registerReading(tenRows, bigJunk);
    registerCreditsTick();
    Capture capture;
    capture.SetOutputStream(&std::cerr);
    capture.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&capture);
    const auto secondsOf = [&](const char *name) {
        const auto found = capture.seconds.find(name);
        return found == capture.seconds.end() ? 0.0 : found->second;
    };

    std::fprintf(stderr, "Whole processes: start-up, %d runs each...\n", runs);
    const StartUp startUp = measureStartUp(runs);
    std::fputs("Whole processes: peak memory of reading...\n", stderr);
    const double readSmall = readingPeak(QStringLiteral("--read"), smallJunk);
    const double readBig = readingPeak(QStringLiteral("--read"), bigJunk);
    const double plainSmall = readingPeak(QStringLiteral("--plain-read"), smallJunk);
    const double plainBig = readingPeak(QStringLiteral("--plain-read"), bigJunk);
    const int renderRuns = 3;
    std::fputs("Whole processes: rendering 1,000 levels...\n", stderr);
    const Rendering rendering = measureRendering(work, renderRuns);

    std::vector<Figure> figures;
    {
        Figure f{QStringLiteral("start-up to first paint (median)"),
                 ms(startUp.editorSeconds), ms(startUp.bareSeconds) + QStringLiteral(" bare QWidget"),
                 startUp.editorSeconds / startUp.bareSeconds, QStringLiteral("<= 1.2x time"),
                 startUp.ok && startUp.editorSeconds <= 1.2 * startUp.bareSeconds,
                 QStringLiteral("build less before the first paint: defer the palette and "
                                "cell pictures, the fonts and the icon until after it")};
        figures.push_back(f);
        const double extra = startUp.editorPeak - startUp.barePeak;
        figures.push_back({QStringLiteral("start-up peak memory (median)"),
                           mb(startUp.editorPeak), mb(startUp.barePeak) + QStringLiteral(" bare QWidget"),
                           startUp.editorPeak / startUp.barePeak,
                           QStringLiteral("<= +5 MB (measured +%1)").arg(extra, 0, 'f', 1),
                           startUp.ok && extra <= 5.0,
                           QStringLiteral("keep fewer pictures and fonts in memory at start")});
    }
    {
        const double level = secondsOf("read/10 rows/ReadLevel");
        const double plain = secondsOf("read/10 rows/plain");
        figures.push_back({QStringLiteral("ReadLevel, 10-row level"), us(level),
                           us(plain) + QStringLiteral(" plain read"),
                           level > 0 ? plain / level : 0, QString(), true, QString()});
        const double big = secondsOf("read/256 MB junk/ReadLevel");
        const double bigPlain = secondsOf("read/256 MB junk/plain");
        const double speed = big > 0 ? bigPlain / big : 0;
        figures.push_back({QStringLiteral("ReadLevel, 256 MB of junk lines (speed)"),
                           rate(bigFileBytes / big),
                           rate(bigFileBytes / bigPlain) + QStringLiteral(" plain read"), speed,
                           QStringLiteral(">= 0.5x speed"), speed >= 0.5,
                           QStringLiteral("the floor only copies pages; the reader already "
                                          "finds line ends with memchr, and spends its ~28 ns "
                                          "a line (4 million lines) on that call, the copy of "
                                          "a line's first 20 bytes and the count of its line "
                                          "feeds: meeting it would take finding every carriage "
                                          "return of a 64-byte block at once (SIMD bit masks) "
                                          "and a reader that skips the line-feed count")});
        const double growth = readBig - readSmall;
        figures.push_back({QStringLiteral("ReadLevel peak memory, 1 MB vs 256 MB file"),
                           mb(readBig) + QStringLiteral(" (256 MB) / ") + mb(readSmall)
                               + QStringLiteral(" (1 MB)"),
                           mb(plainBig) + QStringLiteral(" / ") + mb(plainSmall)
                               + QStringLiteral(" plain read"),
                           readSmall > 0 ? readBig / readSmall : 0,
                           QStringLiteral("flat: within 1 MB (measured %1%2)")
                               .arg(growth >= 0 ? QStringLiteral("+") : QString())
                               .arg(growth, 0, 'f', 2),
                           readSmall > 0 && readBig > 0 && qAbs(growth) <= 1.0,
                           QStringLiteral("stream the file in fixed chunks, keep no line")});
    }
    {
        const double tick = secondsOf("credits tick");
        const double share = tick / (creditsTickMilliseconds / 1000.0);
        figures.push_back({QStringLiteral("credits tick: DrawCredits + window repaint"), ms(tick),
                           QStringLiteral("400 ms tick"), share, QStringLiteral("< 0.02 of the tick"),
                           tick > 0 && share < 0.02,
                           QStringLiteral("repaint only the cells whose look changed")});
    }
    if (rendering.trouble.isEmpty()) {
        const double levelRate = renderLevels / rendering.levelSeconds;
        const double flatRate = renderLevels / rendering.flatSeconds;
        figures.push_back({QStringLiteral("vorrin-level render, 1,000 levels in one call"),
                           QStringLiteral("%1 levels/s").arg(levelRate, 0, 'f', 0),
                           QStringLiteral("%1 flat 640x480 PNGs/s").arg(flatRate, 0, 'f', 0),
                           levelRate / flatRate, QString(), true, QString()});
    } else {
        figures.push_back({QStringLiteral("vorrin-level render, 1,000 levels in one call"),
                           QStringLiteral("not measured: ") + rendering.trouble, QStringLiteral("-"),
                           0, QString(), true, QString()});
    }

    const QString table = plainTable(figures);
    std::fputs(table.toUtf8().constData(), stdout);

    if (!resultsPath.isEmpty()) {
        const QString generated =
            QStringLiteral("Machine: %1. Release build, QT_QPA_PLATFORM=%2.\n\n"
                           "Runs: start-up %3 whole processes each for the editor and the bare "
                           "window, interleaved, after 2 warm-up runs each, median time and median "
                           "peak memory (VmHWM, which the child reports as it exits); reading and the credits tick are "
                           "Google Benchmark loops in one process (reads from the page cache); "
                           "reading peak memory is the most of 3 whole processes per file; "
                           "rendering %4 whole processes each, median.\n\n")
                .arg(machineDescription(), QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM")))
                .arg(runs)
                .arg(renderRuns)
            + markdownTable(figures) + QLatin1Char('\n');
        if (!writeResults(resultsPath, generated)) {
            std::fprintf(stderr, "vorrin-bench: cannot write %s\n", qPrintable(resultsPath));
            return 1;
        }
    }
    benchmark::Shutdown();
    return 0;
}
