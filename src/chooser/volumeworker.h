#pragma once
// The chooser's one worker for everything it asks of a volume: listings, stat, access checks and
// probes all run here, never on the window's thread, which waits for an answer no longer than
// its patience. A thread stuck in the kernel on a volume that does not answer cannot be stopped:
// once whoever waits for it has given up, its volume counts as stuck, and further questions to
// that volume are refused at once, without a second thread sent after the first, until it comes
// back. Questions to other volumes go on, on a fresh thread while the worker is stuck.

#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace vorrin {

namespace volumeWorker {

// Runs `job` on the worker; returns the question's number, or 0, with nothing run, while
// `volume` is stuck.
quint64 run(const QString &volume, std::function<void()> job);
// Whoever waited for question `number` has given up: its volume is stuck until it ends.
void giveUp(quint64 number);

} // namespace volumeWorker

// One answer, handed from the worker to whoever waits for it.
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
    const quint64 number = volumeWorker::run(volume, [answer, question = std::move(question)] {
        answer->give(question());
    });
    if (number == 0)
        return std::nullopt;
    std::optional<T> value = answer->waitFor(patience);
    if (!value)
        volumeWorker::giveUp(number);
    return value;
}

} // namespace vorrin
