#pragma once
// How a window waits for an answer from the volume queue (files/volumequeue.h) without
// standing still: it runs its own events meanwhile (it paints and answers the window manager),
// with its user's input held (inputheld.h), until the answer comes.

#include "files/volumequeue.h"

#include <QObject>

#include <algorithm>

#include <functional>
#include <memory>
#include <optional>

class QEventLoop;
class QWidget;

namespace vorrin {

class WindowWait : public QObject
{
    Q_OBJECT
public:
    explicit WindowWait(QWidget &window);
    ~WindowWait() override;

    // Tells the wait to look again whether it is over; callable from any thread, also once
    // the wait has gone.
    std::function<void()> waker();
    // Runs the window's events until `answered()`, quit() or `patience` milliseconds (0: no
    // limit); true for the first.
    bool run(const std::function<bool()> &answered, int patience = 0);
    void quit();

private:
    QWidget &window;
    QEventLoop *loop = nullptr;
    bool quitting = false;
};

// A local volume answers well within it: no event of the window's runs meanwhile.
inline constexpr int quickAnswer = 20; // milliseconds

// Asks `question` of `volume`: an answer within quickAnswer is taken at once, and a later one
// is waited for by `waitOnWindow(answered)`, which runs the window's events through `wait`
// until `answered()` and says whether it came. Nothing when it did not (the volume is then
// stuck until it answers) or the volume was stuck.
template<typename T, typename WaitOnWindow>
std::optional<T> askThroughWindow(WindowWait &wait, const QString &volume,
                                  std::function<T()> question, WaitOnWindow &&waitOnWindow)
{
    const auto answer = std::make_shared<Answer<T>>();
    const quint64 number
        = volumeQueue::run(volume, [answer, question = std::move(question), wake = wait.waker()] {
              answer->give(question());
              wake();
          });
    if (number == 0)
        return std::nullopt;
    if (auto value = answer->waitFor(quickAnswer))
        return value;
    const std::function<bool()> answered = [answer] { return answer->waitFor(0).has_value(); };
    if (!waitOnWindow(answered)) {
        volumeQueue::giveUp(number);
        return std::nullopt;
    }
    return answer->waitFor(0);
}

// Asks `question` of `volume` while `window` waits for at most `patience` milliseconds.
template<typename T>
std::optional<T> askWhileWindowWaits(QWidget &window, const QString &volume,
                                     std::function<T()> question, int patience)
{
    WindowWait wait(window);
    return askThroughWindow(wait, volume, std::move(question),
                            [&wait, patience](const std::function<bool()> &answered) {
                                return wait.run(answered, std::max(1, patience - quickAnswer));
                            });
}

} // namespace vorrin
