#pragma once
// Instruction counts from callgrind: unlike wall time, a busy machine does not change them.

#include <QDir>
#include <QStringList>

#include <vector>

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

// valgrind running callgrind with its count files named `counts`, `counts`.1, `counts`.2... for
// each dump the program makes, and `options`: the program and arguments to put before the
// counted program's own; empty when valgrind is missing.
QStringList callgrindCommand(const QString &counts, const QStringList &options);

// One count dump of a program's main thread.
struct Dump {
    QString label; // what CALLGRIND_DUMP_STATS_AT named it, empty for the other dumps
    double instructions = 0;
};

// The dumps of the main thread in `folder` whose count files' names begin with `counts`,
// where callgrind ran with --separate-threads=yes.
std::vector<Dump> mainThreadDumps(const QDir &folder, const QString &counts);

// "66.8 M instructions"
QString instructionsText(double instructions);

} // namespace bench
