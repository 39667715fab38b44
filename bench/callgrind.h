#pragma once
// Instruction counts from callgrind: unlike wall time, a busy machine does not change them.

#include <QDir>
#include <QStringList>

namespace bench {

// The instructions `program` runs from its start, or from the CALLGRIND_ZERO_STATS it makes,
// to its end; 0 when valgrind is missing or the program fails. The count file goes to `work`.
double instructionsOf(const QDir &work, const QString &program, const QStringList &arguments,
                      const QStringList &environment);

// The largest of the counts of its main thread that `program` dumps with CALLGRIND_DUMP_STATS
// (and the one at its end), each from its CALLGRIND_ZERO_STATS or the dump before; 0 when valgrind
// is missing or the program fails. The count files go to a folder under `work`, removed afterwards.
double largestDumpOf(const QDir &work, const QString &program, const QStringList &arguments,
                     const QStringList &environment);

// "66.8 M instructions"
QString instructionsText(double instructions);

} // namespace bench
