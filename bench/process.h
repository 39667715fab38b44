#pragma once
// Runs a whole program and measures it: wall time from outside, and the peak resident memory
// that the child reports. ru_maxrss cannot tell it: a spawned child's high-water mark starts
// from the parent's memory, which it shares until exec.

#include <QStringList>

#include <vector>

namespace bench {

struct ProcessRun {
    double seconds = 0;
    double peakMegabytes = 0; // VmHWM as the child reports it on stdout; 0 if it does not
    int exitCode = -1;        // -1 when it did not exit normally
};

ProcessRun runProcess(const QString &program, const QStringList &arguments);

double median(std::vector<double> values);

} // namespace bench
