#pragma once
// The installed editor driven as a designer drives it, under the bench's private X server with
// no window manager: started with a settings folder and a stand-in game of the run's own,
// clicked and typed at through xdotool (the XTEST extension, so the editor sees real input),
// its windows watched through xcb.

#include "xwindows.h"

#include <QProcess>
#include <QRect>
#include <QStringList>

#include <functional>
#include <optional>

namespace bench {

struct EditorRun {
    QString editor;
    QString display;
    QString workingFolder;   // the process's current folder, where the chooser opens
    QStringList environment; // NAME=value, added to this process's own
    QStringList wrapper;     // a program and its arguments to run the editor under, or none
    int slowdown = 1;        // how many times longer every wait may take: ~50 under callgrind
};

class DrivenEditor
{
public:
    explicit DrivenEditor(const EditorRun &run);
    ~DrivenEditor(); // ends the editor

    DrivenEditor(const DrivenEditor &) = delete;
    DrivenEditor &operator=(const DrivenEditor &) = delete;

    // Each step is false, with trouble() saying why, when the editor did not do what a designer
    // would have seen it do in time.
    bool start();                     // until its window shows
    bool click(const QRect &control); // a control of the main window, where its layout puts it
    // Waits for the chooser titled `caption`, types `path` into its text box and presses Enter.
    bool choose(const QString &caption, const QString &path);
    // Presses Enter on the one box the editor shows next (a question) and waits until it closes.
    bool answerBox();
    // Presses Enter once on each box the editor shows, until `done()` holds and no box has been
    // open for a moment. A box still there after Enter is the waiting box, which Enter must not
    // stop; it closes by itself.
    bool finish(const std::function<bool()> &done);

    // A checksum of what the level's grid shows; nothing when the window cannot be read.
    std::optional<quint64> gridPicture() const;

    qint64 pid() const { return process.processId(); }
    int boxesAnswered() const { return answered; } // boxes that Enter closed
    int waitingBoxes() const { return waiting; }   // the other boxes finish() saw
    const QString &trouble() const { return why; }

private:
    std::vector<x::TopLevel> windows() const; // the editor's viewable windows, bottom to top
    std::vector<x::TopLevel> boxes() const;   // the same but its main window
    std::optional<x::TopLevel> windowTitled(const QString &title) const;
    bool focused(const x::TopLevel &box);
    bool xdotool(const QStringList &arguments);
    bool clickAt(const x::TopLevel &window, const QRect &control);
    bool waitUntil(const std::function<bool()> &condition, int milliseconds, const QString &what);
    bool fail(const QString &what);

    const EditorRun run;
    QProcess process;
    std::optional<x::Connection> x; // made by start()
    x::TopLevel window;
    int answered = 0;
    int waiting = 0;
    QString why;
};

} // namespace bench
