// Preloaded (LD_PRELOAD) into a Qt 6 program run under callgrind: cuts callgrind's counts at
// each turn of the main thread's event loop, so that each dump holds the instructions of one
// turn, in which the thread could not answer its windows. A turn runs from one signal of the
// thread's event dispatcher (aboutToBlock, awake) to the next: under the GLib dispatcher that
// Qt uses on Linux, one pass of its main loop, nested loops included. Each dump is labelled
// "turn BEGIN END", the turn's ends in nanoseconds of CLOCK_MONOTONIC, so that another process
// can tell which of its own steps a turn fell in. A turn that took less than a hundredth of a
// second of the thread's processor time (under callgrind, well under a million instructions)
// is not dumped; its counts are dropped.

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

#include <valgrind/callgrind.h>

#include <cstdint>
#include <cstdio>
#include <ctime>

namespace {

constexpr std::int64_t shortestKeptNs = 10'000'000;

std::int64_t clockNs(clockid_t clock)
{
    timespec now;
    clock_gettime(clock, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

class Turns
{
public:
    void cut()
    {
        const std::int64_t end = clockNs(CLOCK_MONOTONIC);
        if (clockNs(CLOCK_THREAD_CPUTIME_ID) - processorAtBegin >= shortestKeptNs) {
            char label[64];
            std::snprintf(label, sizeof label, "turn %lld %lld", static_cast<long long>(begin),
                          static_cast<long long>(end));
            CALLGRIND_DUMP_STATS_AT(label);
        } else {
            CALLGRIND_ZERO_STATS;
        }
        begin = end;
        processorAtBegin = clockNs(CLOCK_THREAD_CPUTIME_ID); // the dump's own time left out
    }

private:
    std::int64_t begin = clockNs(CLOCK_MONOTONIC);
    std::int64_t processorAtBegin = clockNs(CLOCK_THREAD_CPUTIME_ID);
};

// Runs inside the QCoreApplication constructor, once the main thread's dispatcher is made.
void watchTurns()
{
    QAbstractEventDispatcher *dispatcher
        = QCoreApplication::instance()->thread()->eventDispatcher();
    if (!dispatcher) {
        std::fputs("turns: no event dispatcher to watch\n", stderr);
        return;
    }
    static Turns turns;
    CALLGRIND_ZERO_STATS; // the counts begin with the first turn
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [] { turns.cut(); });
    QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [] { turns.cut(); });
}

[[gnu::constructor]] void install()
{
    qAddPreRoutine(&watchTurns);
}

} // namespace
