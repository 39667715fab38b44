#include "files/volumequeue.h"

#include <atomic>
#include <deque>
#include <map>
#include <set>
#include <thread>

namespace vorrin::volumeQueue {

namespace {

struct Question {
    quint64 number;
    std::function<void()> job;
};

// Shared by the window's thread and every thread of the queue. Never destroyed: a thread
// stuck on a volume may still come back to it while the process ends.
struct Pool {
    std::mutex mutex;
    std::condition_variable work;
    std::deque<Question> waiting;
    std::map<quint64, QString> open; // question number -> its volume, until answered
    std::set<quint64> givenUp;       // of those open
    quint64 last = 0;
    int idle = 0; // threads waiting for a question

    bool stuck(const QString &volume) const
    {
        for (const quint64 number : givenUp) {
            if (open.at(number) == volume)
                return true;
        }
        return false;
    }

    void serve()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            ++idle;
            work.wait(lock, [this] { return !waiting.empty(); });
            --idle;
            Question question = std::move(waiting.front());
            waiting.pop_front();
            lock.unlock();
            question.job();
            question.job = nullptr; // what it held goes with the answer
            lock.lock();
            open.erase(question.number);
            givenUp.erase(question.number);
            // One thread waits for the next question; one that came back from a stuck volume
            // while another took over ends.
            if (idle > 0)
                return;
        }
    }
};

// The pool of this process. A forked child has none of its parent's threads, and the parent's
// mutex may have been held as it forked: the child leaves that pool alone and starts its own.
Pool &pool()
{
    static std::atomic<Pool *> shared{nullptr};
    static std::atomic<qint64> owner{0};
    const qint64 process = QCoreApplication::applicationPid();
    Pool *current = shared.load();
    if (current && owner.load() == process)
        return *current;
    static std::mutex making; // a child starts with it free: it forks from one thread
    const std::lock_guard lock(making);
    current = shared.load();
    if (!current || owner.load() != process) {
        current = new Pool;
        owner = process;
        shared = current;
    }
    return *current;
}

} // namespace

quint64 run(const QString &volume, std::function<void()> job)
{
    Pool &p = pool();
    const std::lock_guard lock(p.mutex);
    if (p.stuck(volume))
        return 0;
    const quint64 number = ++p.last;
    p.open.emplace(number, volume);
    p.waiting.push_back({number, std::move(job)});
    // A question never waits behind another: a busy queue gets a second thread.
    if (qsizetype(p.idle) < qsizetype(p.waiting.size()))
        std::thread([&p] { p.serve(); }).detach();
    else
        p.work.notify_one();
    return number;
}

void giveUp(quint64 number)
{
    Pool &p = pool();
    const std::lock_guard lock(p.mutex);
    if (p.open.count(number))
        p.givenUp.insert(number);
}

} // namespace vorrin::volumeQueue
