#include "stalls.h"

#include "callgrind.h"
#include "editordriver.h"

#include "editor/layout.h"

#include <QFile>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include <signal.h>

namespace bench {

namespace {

enum Command { SaveNew, SaveOver, LoadLevel, TestLevel, commandCount };

// The flush: dd writing this much into the level's folder and flushing it, the Saves begun
// this long after it starts, once the disk is busy.
constexpr int flushHeadStartMs = 1500;
// How long the ping's check stops the editor, in milliseconds.
constexpr int stoppedMs = 300;
// How many times longer every wait may take under callgrind.
constexpr int callgrindSlowdown = 20;

// Runs one command's `drive` and keeps what it measured.
using Measure = std::function<bool(Command command, const std::function<bool()> &drive)>;

struct Files {
    QString level;   // where the commands save and load
    QString game;    // VORRIN_GAME: a stand-in that says which level it was given
    QString started; // where it says so
    QString home;    // the editor's current folder, where the chooser opens
    QString config;  // XDG_CONFIG_HOME, where the chooser remembers the path
    bool ownHome;    // whether HOME is `home` too, or the bench's own
};

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(4096) : QByteArray();
}

// A grid cell, in the main window.
QRect cell(int column, int row)
{
    using namespace vorrin::layout;
    return vorrin::twips::rect(gridLeft + column * cellTwips, gridTop + row * cellTwips, cellTwips,
                               cellTwips);
}

// dd writing into `folder` and flushing, for as long as this lives; its file removed after.
class Flush
{
public:
    explicit Flush(const QString &folder) : file(folder + QStringLiteral("/flush.bin"))
    {
        dd.setStandardOutputFile(QProcess::nullDevice());
        dd.setStandardErrorFile(QProcess::nullDevice());
        dd.start(QStringLiteral("dd"),
                 {QStringLiteral("if=/dev/zero"), QStringLiteral("of=") + file,
                  QStringLiteral("bs=1M"),
                  QStringLiteral("count=%1").arg(flushBytes / (1024 * 1024)),
                  QStringLiteral("conv=fsync"), QStringLiteral("status=none")});
        if (dd.waitForStarted())
            pause(flushHeadStartMs);
    }
    ~Flush()
    {
        if (!dd.waitForFinished(600000))
            dd.kill();
        dd.waitForFinished();
        QFile::remove(file);
    }
    bool running() const { return dd.state() == QProcess::Running; }

private:
    QString file;
    QProcess dd;
};

// Save to a new file, Save over it, Load it back, Test Level; each after a new cell is painted,
// so that each changes the level and each Save writes a new text. While the disk flushes, the
// two Saves alone.
bool driveCommands(DrivenEditor &editor, const StallCase &where, const Files &files,
                   const Measure &measure, QString &trouble)
{
    const auto failed = [&](const QString &command) {
        trouble = command + QStringLiteral(": ")
            + (editor.trouble().isEmpty() ? QStringLiteral("no figures for it") : editor.trouble());
        return false;
    };
    QFile::remove(files.level);
    QFile::remove(files.started);
    int painted = 0;
    const auto paint = [&] { return editor.click(cell(2 + painted++, 2)); };
    if (!editor.click(vorrin::layout::palettePicture(1, 4))) // the diamond
        return failed(QStringLiteral("choosing a nib"));

    QByteArray before;
    const auto save = [&] {
        const int boxes = editor.boxesAnswered() + editor.waitingBoxes();
        const auto written = [&] {
            const QByteArray now = contentOf(files.level);
            return editor.boxesAnswered() + editor.waitingBoxes() > boxes && now.size() == 330
                && now != before;
        };
        return editor.click(vorrin::layout::Savemap)
            && editor.choose(QStringLiteral("Save File"), files.level) && editor.finish(written);
    };
    {
        const std::unique_ptr<Flush> flush
            = where.flushing ? std::make_unique<Flush>(where.folder) : nullptr;
        if (flush && !flush->running()) {
            trouble = QStringLiteral("dd did not start");
            return false;
        }
        for (const Command command : {SaveNew, SaveOver}) {
            before = contentOf(files.level);
            if (!paint() || !measure(command, save))
                return failed(QStringLiteral("Save"));
        }
    }
    if (where.flushing)
        return true;

    const std::optional<quint64> saved = editor.gridPicture();
    if (!saved || !paint())
        return failed(QStringLiteral("reading the editor's window"));
    const auto load = [&] {
        return editor.click(vorrin::layout::cmdLoad) && editor.answerBox()
            && editor.choose(QStringLiteral("Load File"), files.level)
            && editor.finish([&] { return editor.gridPicture() == saved; });
    };
    if (!measure(LoadLevel, load))
        return failed(QStringLiteral("Load"));

    const auto test = [&] {
        return editor.click(vorrin::layout::cmdtestlevel)
            && editor.choose(QStringLiteral("Save File, then Load in Vorrin2"), files.level)
            && editor.finish([&] { return contentOf(files.started).trimmed() == files.level; });
    };
    if (!paint() || !measure(TestLevel, test))
        return failed(QStringLiteral("Test Level"));
    return true;
}

EditorRun editorRun(const StallSetup &setup, const Files &files)
{
    EditorRun run{setup.editor,
                  setup.display,
                  files.home,
                  {QStringLiteral("XDG_CONFIG_HOME=") + files.config,
                   QStringLiteral("VORRIN_GAME=") + files.game},
                  {},
                  1};
    if (files.ownHome)
        run.environment << QStringLiteral("HOME=") + files.home;
    return run;
}

void timedRun(const StallSetup &setup, const StallCase &where, const Files &files,
              StallSamples &samples)
{
    DrivenEditor editor(editorRun(setup, files));
    if (!editor.start()) {
        samples.trouble = editor.trouble();
        return;
    }
    Pinger pinger(setup.display, editor.pid());
    if (!pinger.start()) {
        samples.trouble = QStringLiteral("vorrin-wmping did not find the editor's window");
        return;
    }
    // Ends the section under way and keeps its figures.
    const auto keep = [&](std::vector<PingSection> &into) {
        const std::optional<PingSection> section = pinger.section();
        if (section)
            into.push_back(*section);
        else
            samples.trouble = QStringLiteral("vorrin-wmping gave no figures");
        return section.has_value();
    };
    pause(1000);
    if (!keep(samples.idle))
        return;
    // The ping's own check: the editor stopped outright for a known time.
    ::kill(pid_t(editor.pid()), SIGSTOP);
    pause(stoppedMs);
    ::kill(pid_t(editor.pid()), SIGCONT);
    pause(200);
    if (!keep(samples.stopped))
        return;
    const Measure measure = [&](Command command, const std::function<bool()> &drive) {
        const int boxes = editor.waitingBoxes();
        // The first section is the time since the last command.
        if (!pinger.section() || !drive() || !keep(samples.commands[command].runs))
            return false;
        samples.commands[command].waitingBoxes += editor.waitingBoxes() - boxes;
        return true;
    };
    driveCommands(editor, where, files, measure, samples.trouble);
}

// The turn's ends from a dump's label, "turn BEGIN END"; nothing for another dump.
std::optional<std::pair<qint64, qint64>> turnOf(const QString &label)
{
    const QStringList parts = label.split(QLatin1Char(' '));
    if (parts.size() != 3 || parts[0] != QLatin1String("turn"))
        return std::nullopt;
    return std::make_pair(parts[1].toLongLong(), parts[2].toLongLong());
}

// The same commands with the editor under callgrind, its counts cut at each turn of its event
// loop: each command's longest turn is the largest count of a turn that overlaps the command.
void countedRun(const StallSetup &setup, const StallCase &where, const Files &files,
                StallSamples &samples)
{
    QDir dumps(setup.work.filePath(QStringLiteral("stall dumps")));
    if (!dumps.removeRecursively() || !setup.work.mkpath(dumps.path())) {
        samples.countTrouble = QStringLiteral("cannot make a folder for the counts");
        return;
    }
    const QStringList callgrind
        = callgrindCommand(dumps.filePath(QStringLiteral("callgrind.out.%p")),
                           {QStringLiteral("--separate-threads=yes")});
    if (callgrind.isEmpty()) {
        samples.countTrouble = QStringLiteral("valgrind is not installed");
        return;
    }
    EditorRun run = editorRun(setup, files);
    run.wrapper = callgrind;
    run.environment << QStringLiteral("LD_PRELOAD=" BENCH_TURNS);
    run.slowdown = callgrindSlowdown;
    std::vector<std::pair<qint64, qint64>> spans(commandCount);
    qint64 pid = 0;
    {
        DrivenEditor editor(run);
        if (!editor.start()) {
            samples.countTrouble = QStringLiteral("under callgrind: ") + editor.trouble();
            return;
        }
        pid = editor.pid();
        const Measure measure = [&](Command command, const std::function<bool()> &drive) {
            const qint64 begin = nowNs();
            const bool done = drive();
            spans[command] = {begin, nowNs()};
            return done;
        };
        QString trouble;
        if (!driveCommands(editor, where, files, measure, trouble)) {
            samples.countTrouble = QStringLiteral("under callgrind: ") + trouble;
            return;
        }
    } // the editor ends here, and callgrind writes its last counts
    for (const Dump &dump : mainThreadDumps(dumps, QStringLiteral("callgrind.out.%1").arg(pid))) {
        const auto turn = turnOf(dump.label);
        if (!turn)
            continue;
        for (std::size_t command = 0; command < spans.size(); ++command) {
            const auto [begin, end] = spans[command];
            if (turn->first < end && turn->second > begin)
                samples.commands[command].longestTurn
                    = std::max(samples.commands[command].longestTurn, dump.instructions);
        }
    }
    dumps.removeRecursively();
}

bool writeStandIn(const QString &path)
{
    QFile game(path);
    return game.open(QIODevice::WriteOnly)
        && game.write("#!/bin/sh\n# Stands in for the game: says which level it was given.\n"
                      "printf '%s\\n' \"$1\" > \"$0.started\"\n")
        > 0
        && game.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                               | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                               | QFile::ExeOther);
}

} // namespace

StallSamples measureStalls(const StallSetup &setup, const StallCase &where)
{
    StallSamples samples;
    for (const QString &name :
         {QStringLiteral("Save to a new file"), QStringLiteral("Save over that file"),
          QStringLiteral("Load"), QStringLiteral("Test Level")})
        samples.commands.push_back({name, {}, 0, 0});
    if (where.flushing)
        samples.commands.resize(2);
    // A home folder's settings are on the disk that flushes, or the volume it is on.
    const bool onCase = where.flushing || where.home;
    const Files files{where.folder + QStringLiteral("/stalls.txt"),
                      setup.work.filePath(QStringLiteral("stand-in game")),
                      setup.work.filePath(QStringLiteral("stand-in game.started")),
                      where.home ? where.folder + QStringLiteral("/home")
                                 : setup.work.filePath(QStringLiteral("stall home")),
                      onCase ? where.folder + QStringLiteral("/config")
                             : setup.work.filePath(QStringLiteral("stall config")),
                      where.home};
    if (!setup.work.mkpath(files.home) || !writeStandIn(files.game)) {
        samples.trouble = QStringLiteral("cannot write the stand-in game");
        return samples;
    }
    for (int run = 0; run < setup.runs && samples.trouble.isEmpty(); ++run)
        timedRun(setup, where, files, samples);
    if (samples.trouble.isEmpty())
        countedRun(setup, where, files, samples);
    samples.load.finish();
    QFile::remove(files.level);
    return samples;
}

} // namespace bench
