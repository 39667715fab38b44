#pragma once
// The editor's one queue for every call that can wait on a volume: the chooser's listings,
// stats and probes, the setting, the level's reads and writes, and the game's start all run
// here, never on the window's thread.
//
// One rule for a volume that does not answer: a thread stuck in the kernel cannot be stopped,
// so once whoever waited for a question has given up, its volume counts as stuck and further
// questions to it are refused at once, without a second thread sent after the first, until it
// answers. Questions to other volumes go on, on a fresh thread while one is stuck. The queue
// starts afresh in a forked child, which has none of its parent's threads.

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace vorrin {

namespace volumeQueue {

// Runs `job` on the queue; returns the question's number, or 0, with nothing run, while
// `volume` is stuck.
quint64 run(const QString &volume, std::function<void()> job);
// Whoever waited for question `number` has given up: its volume is stuck until it ends.
void giveUp(quint64 number);

} // namespace volumeQueue

// One answer, handed from the queue to whoever waits for it.
template<typename T>
class Answer
{
public:
    void give(T answer)
    {
        const std::lock_guard lock(mutex);
        value = std::move(answer);
        given.notify_all();
    }
    // The answer, or nothing when none came within `milliseconds`.
    std::optional<T> waitFor(int milliseconds)
    {
        std::unique_lock lock(mutex);
        given.wait_for(lock, std::chrono::milliseconds(milliseconds),
                       [this] { return value.has_value(); });
        return value;
    }

private:
    std::mutex mutex;
    std::condition_variable given;
    std::optional<T> value;
};

// Asks `question` of `volume` and waits at most `patience` milliseconds for the answer; nothing
// when it did not come, or when the volume is stuck.
template<typename T>
std::optional<T> ask(const QString &volume, std::function<T()> question, int patience)
{
    const auto answer = std::make_shared<Answer<T>>();
    const quint64 number = volumeQueue::run(volume, [answer, question = std::move(question)] {
        answer->give(question());
    });
    if (number == 0)
        return std::nullopt;
    std::optional<T> value = answer->waitFor(patience);
    if (!value)
        volumeQueue::giveUp(number);
    return value;
}

// How askLater waits, all in milliseconds (0 for not at all).
struct Later {
    // An answer within this is handed over at once, before askLater returns: where nothing
    // waits, nothing changes.
    int quick = 0;
    // An answer that has not come by then is given up on: `gaveUp` runs instead, and the
    // late answer is dropped.
    int patience = 0;
    std::function<void()> gaveUp;
};

// Asks `question` of `volume` without waiting longer than `later.quick`: `answered` gets the
// answer on the thread of `context`, through its event loop, unless `context` has gone by
// then. Returns the question's number, or 0 with nothing run (and neither function called)
// while the volume is stuck.
template<typename T>
quint64 askLater(const QString &volume, std::function<T()> question, QObject *context,
                 std::function<void(T)> answered, Later later = {})
{
    // The answer is handed over once: touched on the context's thread alone, where the
    // answer, the quick look and the patience race.
    const auto over = std::make_shared<bool>(false);
    const auto answer = std::make_shared<Answer<T>>();
    const QPointer<QObject> guard(context);
    // The question may outlive the context when its volume never answers: it holds copies of
    // all it uses and reaches the context through the application, which outlives both.
    const quint64 number
        = volumeQueue::run(volume, [question = std::move(question), answered, answer, guard, over] {
              T value = question();
              answer->give(value);
              QMetaObject::invokeMethod(
                  QCoreApplication::instance(),
                  [answered, guard, over, value = std::move(value)] {
                      if (!guard || *over)
                          return;
                      *over = true;
                      answered(value);
                  },
                  Qt::QueuedConnection);
          });
    if (number == 0)
        return 0;
    if (later.quick > 0) {
        if (std::optional<T> value = answer->waitFor(later.quick)) {
            *over = true;
            answered(std::move(*value));
            return number;
        }
    }
    if (later.patience > 0) {
        QTimer::singleShot(later.patience, context,
                           [number, over, gaveUp = std::move(later.gaveUp)] {
                               if (*over)
                                   return;
                               *over = true;
                               volumeQueue::giveUp(number);
                               if (gaveUp)
                                   gaveUp();
                           });
    }
    return number;
}

} // namespace vorrin
