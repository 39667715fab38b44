#pragma once
// The table of the window's stalls: each command in each case, its longest stall over the runs
// against the goal, beside the idle editor's longest answer and the longest turn counted.

#include "stalls.h"

#include <QString>

#include <vector>

namespace bench {

struct StallCaseResult {
    StallCase where;
    StallSamples samples;
};

// The goal: no answer to the window manager's ping takes this long, in milliseconds.
constexpr double stallGoalMs = 100;

QString stallsMarkdown(const std::vector<StallCaseResult> &results, const QString &command,
                       int runs);
QString stallsPlain(const std::vector<StallCaseResult> &results);

} // namespace bench
