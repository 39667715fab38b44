/*
 * Runs an editor on an X display and works it from outside, as a user would: it finds the
 * process's windows by pid, sends mouse and keys through xdotool and polls for the effect. start
 * must succeed first, since it opens the X connection and records the main window that the other
 * methods use. Waiting goes through waitUntil, which also notices an editor that has ended. A step
 * that fails returns false and leaves its reason in why.
 */
#include "editordriver.h"

#include "process.h"

#include "chooser/chooserlayout.h"
#include "editor/form1.h"
#include "editor/layout.h"

#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

namespace bench {

namespace {

// How long a box must have been open before Enter goes to it, and how long after Enter a box
// still there counts as one that Enter does not close; both in milliseconds, before slowdown.
constexpr int boxSettles = 100;
constexpr int boxCloses = 500;

void pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace

DrivenEditor::DrivenEditor(const EditorRun &run) : run(run) { }

DrivenEditor::~DrivenEditor()
{
    if (process.state() == QProcess::NotRunning)
        return;
    // Under callgrind the counts are written as the process ends.
    process.terminate();
    // The wait stretches with slowdown, 50 seconds at a slowdown of 10, because killing the
    // process earlier would lose the counts.
    if (!process.waitForFinished(5000 * run.slowdown))
        process.kill();
    process.waitForFinished(5000);
}

// Returns false so that a caller can record the reason and give up in one expression.
bool DrivenEditor::fail(const QString &what)
{
    why = what;
    return false;
}

// The condition is tested before the process and the clock, so one that already holds succeeds
// without a pause. The limit is multiplied by slowdown: 5000 ms at a slowdown of 50 allows 250
// seconds.
bool DrivenEditor::waitUntil(const std::function<bool()> &condition, int milliseconds,
                             const QString &what)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        // waitForFinished(0) lets QProcess notice an exit here, where no event loop runs; state()
        // alone would go on saying Running.
        if (process.state() == QProcess::NotRunning || process.waitForFinished(0))
            return fail(QStringLiteral("the editor ended while waiting for ") + what);
        if (clock.elapsed() > qint64(milliseconds) * run.slowdown)
            return fail(QStringLiteral("no ") + what + QStringLiteral(" in time"));
        pause(10);
    }
    return true;
}

bool DrivenEditor::start()
{
    // The first connection after an editor has ended was seen to fail now and then
    // (XCB_CONN_ERROR); another a moment later gets through.
    for (int attempt = 0; attempt < 5 && (!x || !x->ok()); ++attempt) {
        if (attempt > 0)
            pause(100);
        x.emplace(run.display.toStdString());
    }
    if (!x->ok())
        return fail(QStringLiteral("cannot reach the X server ") + run.display);
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        return fail(QStringLiteral("xdotool is not installed"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), run.display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Split at the first '=' only, so "A=b=c" sets A to "b=c". These come last and can override
    // the two settings above.
    for (const QString &setting : run.environment)
        environment.insert(setting.section(QLatin1Char('='), 0, 0),
                           setting.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(run.workingFolder);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // The wrapper's first entry is the program to start; the editor's path goes after its options.
    if (run.wrapper.isEmpty())
        process.start(run.editor, {});
    else
        process.start(run.wrapper.first(), run.wrapper.mid(1) + QStringList{run.editor});
    if (!process.waitForStarted(10000))
        return fail(QStringLiteral("the editor did not start"));
    return waitUntil(
        [this] {
            const auto found = windowTitled(vorrin::editorTitle);
            if (found)
                window = *found;
            return found.has_value();
        },
        // On a network home the toolkit's own start-up reads alone take some twenty seconds.
        60000, QStringLiteral("editor window"));
}

std::vector<x::TopLevel> DrivenEditor::windows() const
{
    std::vector<x::TopLevel> shown;
    for (const x::TopLevel &each : x::topLevels(*x)) {
        if (each.viewable && each.pid == std::uint32_t(pid()))
            shown.push_back(each);
    }
    return shown;
}

std::optional<x::TopLevel> DrivenEditor::windowTitled(const QString &title) const
{
    const std::string wanted = title.toStdString();
    for (const x::TopLevel &each : windows()) {
        if (each.title == wanted)
            return each;
    }
    return std::nullopt;
}

// Anything the editor shows besides its main window counts as a box, a chooser included.
std::vector<x::TopLevel> DrivenEditor::boxes() const
{
    std::vector<x::TopLevel> open = windows();
    std::erase_if(open, [this](const x::TopLevel &each) { return each.id == window.id; });
    return open;
}

bool DrivenEditor::xdotool(const QStringList &arguments)
{
    const ProcessRun done = runProcess(QStandardPaths::findExecutable(QStringLiteral("xdotool")),
                                       arguments, {QStringLiteral("DISPLAY=") + run.display});
    return done.exitCode == 0 || fail(QStringLiteral("xdotool ") + arguments.join(' ') + " failed");
}

bool DrivenEditor::clickAt(const x::TopLevel &on, const QRect &control)
{
    // The control's rectangle is relative to its window, while mousemove takes screen coordinates.
    // A window at 100,50 with a control at 10,20 sized 81 by 21 is clicked at 150,80. The position
    // is the one read when the window was listed, so the window must not have moved since.
    const QPoint at = QPoint(on.x, on.y) + control.center();
    return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                    QStringLiteral("click"), QStringLiteral("1")});
}

bool DrivenEditor::click(const QRect &control)
{
    return clickAt(window, control);
}

// Keys go to whichever window has the focus, so typing before this holds could reach the wrong
// one.
bool DrivenEditor::focused(const x::TopLevel &box)
{
    // With no window manager Qt gives its new window the focus itself.
    return waitUntil([&] { return x::inputFocus(*x) == box.id; }, 5000,
                     QStringLiteral("focus in the window titled \"")
                         + QString::fromStdString(box.title) + QLatin1Char('"'));
}

bool DrivenEditor::choose(const QString &caption, const QString &path)
{
    std::optional<x::TopLevel> chooser;
    const auto open = [&] { return (chooser = windowTitled(caption)).has_value(); };
    // The steps run in order and stop at the first failure. Ctrl+A selects the text already in the
    // field, so the typed path replaces it.
    return waitUntil(open, 20000, QStringLiteral("chooser titled \"") + caption + QLatin1Char('"'))
        && focused(*chooser) && clickAt(*chooser, vorrin::chooserLayout::txtFilename)
        && xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")})
        && xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("2"), path})
        && xdotool({QStringLiteral("key"), QStringLiteral("Return")})
        // OK looks for a file to load on the window's thread, for at most its patience.
        && waitUntil([&] { return !open(); }, 5000, QStringLiteral("chooser's closing"));
}

bool DrivenEditor::answerBox()
{
    std::optional<x::TopLevel> box;
    const auto open = [&] {
        const std::vector<x::TopLevel> open = boxes();
        box = open.empty() ? std::nullopt : std::optional(open.back());
        return box.has_value();
    };
    if (!waitUntil(open, 20000, QStringLiteral("box")) || !focused(*box))
        return false;
    // Kept apart because open() overwrites box at each poll.
    const xcb_window_t answering = box->id;
    // Another box in its place also counts as closing. open() runs first and refreshes box, so
    // box->id is read only when there is one.
    return xdotool({QStringLiteral("key"), QStringLiteral("Return")})
        && waitUntil([&] { return !open() || box->id != answering; }, boxCloses,
                     QStringLiteral("box's closing"));
}

// Sends Enter once to each box that comes to the top, until none has been open for a while and
// done() holds. A box that Enter does not close is left to go by itself, and the wait goes on.
bool DrivenEditor::finish(const std::function<bool()> &done)
{
    struct Seen {
        QElapsedTimer since; // since it was first seen, or since Enter went to it
        bool entered = false;
    };
    std::map<xcb_window_t, Seen> seen;
    QElapsedTimer quiet; // since no box was open
    // Carries an xdotool failure out of the lambda, which returns true to stop the wait at once;
    // the final result is then still false.
    bool typed = true;
    const bool ended = waitUntil(
        [&] {
            const std::vector<x::TopLevel> open = boxes();
            // A box that has gone was answered if it went soon after Enter.
            for (auto box = seen.begin(); box != seen.end();) {
                const bool gone = std::none_of(open.begin(), open.end(), [&](const x::TopLevel &w) {
                    return w.id == box->first;
                });
                if (!gone) {
                    ++box;
                    continue;
                }
                // At a slowdown of 1, a box gone 120 ms after Enter is answered; one gone after
                // 800 ms, or before Enter was sent, is waiting.
                if (box->second.entered && box->second.since.elapsed() <= boxCloses * run.slowdown)
                    ++answered;
                else
                    ++waiting;
                box = seen.erase(box);
            }
            if (open.empty()) {
                if (!quiet.isValid())
                    quiet.start();
                // Nothing may be open for 300 ms, times slowdown, before done() is asked, so that
                // a box following closely on another is not missed.
                return quiet.elapsed() >= 3 * boxSettles * run.slowdown && done();
            }
            quiet.invalidate();
            for (const x::TopLevel &box : open) {
                // Only a new box starts its clock; restarting it at each poll would keep the box
                // from ever settling.
                if (!seen.count(box.id))
                    seen[box.id].since.start();
            }
            Seen &top = seen[open.back().id];
            // Enter waits until the last box listed has settled and has the focus, and is not sent
            // to it twice.
            if (top.entered || top.since.elapsed() < boxSettles * run.slowdown
                || x::inputFocus(*x) != open.back().id)
                return false;
            top.entered = true;
            top.since.start();
            typed = xdotool({QStringLiteral("key"), QStringLiteral("Return")});
            return !typed;
        },
        120000, QStringLiteral("end of the command"));
    return ended && typed;
}

std::optional<quint64> DrivenEditor::gridPicture() const
{
    // Passed on relative to the window, without the screen offset that clickAt adds.
    const QRect grid = vorrin::layout::Image1;
    return x::pixelSum(*x, window.id, grid.x(), grid.y(), grid.width(), grid.height());
}

} // namespace bench
