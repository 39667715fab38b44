#pragma once
// How a command runs its file steps: each on the volume queue (files/volumequeue.h), while the
// window keeps painting and answering the window manager but takes no input meant for the
// editor (chooser/windowwait.h). A step that answers at once shows nothing. One that takes
// longer shows a busy pointer, and after a second the desktop's box that offers to stop
// waiting; stopping leaves the step to its volume, which counts as stuck until it answers, and
// a late answer changes nothing.

#include "chooser/windowwait.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace vorrin {

class Desktop;

class FileSteps : public QObject
{
    Q_OBJECT
public:
    // `window` is the editor's: its input waits, and the box shows over it. `appear` shows it
    // when a step waits before the window has first been shown.
    FileSteps(Desktop &desktop, QWidget &window, std::function<void()> appear);

    // Runs `step` on the queue; `volume` is the volume it waits on (systemVolumeOf(path) for a
    // file), and `waitingFor` what the waiting box says. Nothing when the user stopped
    // waiting, or the volume is stuck on an earlier step.
    template<typename T>
    std::optional<T> run(const QString &waitingFor, const QString &volume, std::function<T()> step)
    {
        WindowWait wait(window);
        return askThroughWindow(wait, volume, std::move(step),
                                [this, &wait, &waitingFor](const std::function<bool()> &answered) {
                                    return waitOnWindow(wait, waitingFor, answered);
                                });
    }

    // Then the busy pointer, and the box, in milliseconds.
    static constexpr int busyPointerAfter = 250;
    static constexpr int boxAfter = 1000;

private:
    // Runs the window's events until `answered()` or the user stops waiting; false for the
    // latter.
    bool waitOnWindow(WindowWait &wait, const QString &waitingFor,
                      const std::function<bool()> &answered);

    Desktop &desktop;
    QWidget &window;
    std::function<void()> appear;
};

// What the waiting box says of a step on the file at `path`.
QString waitingForFile(const QString &path);

} // namespace vorrin
