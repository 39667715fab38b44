#pragma once
// How a command runs its file steps: each on the volume queue (files/volumequeue.h), while the
// window keeps painting and answering the window manager but takes no input meant for the
// editor. A step that answers at once shows nothing. One that takes longer shows a busy
// pointer, and after a second the desktop's box that offers to stop waiting; stopping leaves
// the step to its volume, which counts as stuck until it answers, and a late answer changes
// nothing.

#include "files/volumequeue.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QEventLoop;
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
    ~FileSteps() override;

    // Runs `step` on the queue; `volume` is the volume it waits on (volumeOf(path) for a
    // file), and `waitingFor` what the waiting box says. Nothing when the user stopped
    // waiting, or the volume is stuck on an earlier step.
    template<typename T>
    std::optional<T> run(const QString &waitingFor, const QString &volume, std::function<T()> step)
    {
        const auto answer = std::make_shared<Answer<T>>();
        const quint64 number
            = volumeQueue::run(volume, [answer, step = std::move(step), wake = waker()] {
                  answer->give(step());
                  wake();
              });
        if (number == 0)
            return std::nullopt;
        if (auto value = answer->waitFor(quickAnswer))
            return value;
        if (!waitOnWindow(waitingFor, number, [answer] { return answer->waitFor(0).has_value(); }))
            return std::nullopt;
        return answer->waitFor(0);
    }

    // How long a step may take before the window's own events go on without it, in
    // milliseconds: a local file answers well within it.
    static constexpr int quickAnswer = 20;
    // Then the busy pointer, and the box.
    static constexpr int busyPointerAfter = 250;
    static constexpr int boxAfter = 1000;

private:
    class InputHeld;

    // Tells the waiting window that an answer came; callable from any thread.
    std::function<void()> waker();
    // Runs the window's events until `answered()` or the user stops waiting; false for the
    // latter, after the question has been given up.
    bool waitOnWindow(const QString &waitingFor, quint64 question,
                      const std::function<bool()> &answered);

    Desktop &desktop;
    QWidget &window;
    std::function<void()> appear;
    QEventLoop *waiting = nullptr; // the loop of the step being waited for
};

// What the waiting box says of a step on the file at `path`.
QString waitingForFile(const QString &path);

// The volume that holds `path`, by its text alone, so that nothing waits on it: the deepest
// mount point above it (Linux), its drive or share (Windows).
QString volumeOf(const QString &path);

} // namespace vorrin
