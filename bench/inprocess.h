#pragma once
// Figures timed inside this process, a call against its floor's call in turn.

#include "samples.h"

#include <functional>
#include <vector>

namespace bench {

struct PairedSamples {
    std::vector<double> a, b; // seconds per call, one sample per pair
    Load load;
};

// Each sample is the mean of a batch of calls some milliseconds long, so the clock's grain
// does not show; a few pairs before are not counted.
PairedSamples alternate(const std::function<void()> &a, const std::function<void()> &b, int pairs);

} // namespace bench
