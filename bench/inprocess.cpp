/*
 * Times two calls in interleaved batches: each call runs once to size its own batch, then three
 * uncounted pairs go before the counted ones, which fill both sample lists index for index.
 */
#include "inprocess.h"

#include <algorithm>
#include <chrono>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

double secondsPerCall(const std::function<void()> &call, long calls)
{
    const auto start = Clock::now();
    for (long i = 0; i < calls; ++i)
        call();
    return std::chrono::duration<double>(Clock::now() - start).count() / calls;
}

// How many calls make a batch of about five milliseconds.
long batchOf(const std::function<void()> &call)
{
    const double once = secondsPerCall(call, 1);
    // A call of 1 us gives 5,000 calls; one of 20 ms gives 0.25, raised to 1. The 1 ns minimum
    // keeps a reading of zero from dividing by zero.
    return std::max(1L, long(0.005 / std::max(once, 1e-9)));
}

} // namespace

PairedSamples alternate(const std::function<void()> &a, const std::function<void()> &b, int pairs)
{
    PairedSamples samples;
    const long aCalls = batchOf(a);
    const long bCalls = batchOf(b);
    const int warmUpPairs = 3;
    for (int pair = -warmUpPairs; pair < pairs; ++pair) {
        const double aSeconds = secondsPerCall(a, aCalls);
        const double bSeconds = secondsPerCall(b, bCalls);
        if (pair < 0)
            continue;
        samples.a.push_back(aSeconds);
        samples.b.push_back(bSeconds);
    }
    samples.load.finish();
    return samples;
}

} // namespace bench
