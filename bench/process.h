#pragma once
// Runs a whole program and measures it: wall time from outside, and the peak resident memory
// that the child reports. ru_maxrss cannot tell it: a spawned child's high-water mark starts
// from the parent's memory, which it shares until exec.

#include <QStringList>

namespace bench {

struct ProcessRun {
    double seconds = 0;
    double peakMegabytes = 0; // VmHWM as the child reports it on stdout; 0 if it does not
    int exitCode = -1;        // -1 when it did not exit normally
    QByteArray output;        // the child's stdout
};

// `environment` holds NAME=value settings added to (or replacing) this process's own; the
// child's stderr goes to /dev/null, so the programs' chatter stays out of the table.
ProcessRun runProcess(const QString &program, const QStringList &arguments,
                      const QStringList &environment = {});

} // namespace bench
