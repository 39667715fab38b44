#pragma once
// Runs a whole program and measures it from outside: wall time and peak resident memory.

#include <QStringList>

#include <vector>

namespace bench {

struct ProcessRun {
    double seconds = 0;
    double peakMegabytes = 0; // the child's own ru_maxrss, from wait4
    int exitCode = -1;        // -1 when it did not exit normally
};

ProcessRun runProcess(const QString &program, const QStringList &arguments);

double median(std::vector<double> values);

} // namespace bench
