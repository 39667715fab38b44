#pragma once
// What a figure is made of: samples of a command and of its floor taken in turn (A B A B ...),
// so that a change in the machine's load falls on both alike, and the load beside them.

#include <QString>

#include <vector>

namespace bench {

struct Spread {
    double median = 0, min = 0, max = 0;
};

Spread spreadOf(std::vector<double> values);

// Each pair's a over its b, or a minus its b: a pair ran under one load.
std::vector<double> ratios(const std::vector<double> &a, const std::vector<double> &b);
std::vector<double> differences(const std::vector<double> &a, const std::vector<double> &b);

// The one-minute load average, from /proc/loadavg; negative when it cannot be read.
double loadAverage();

// The load average when a set of samples began and when it ended.
struct Load {
    double start = loadAverage();
    double end = -1;
    void finish() { end = loadAverage(); }
    QString text() const;
};

} // namespace bench
