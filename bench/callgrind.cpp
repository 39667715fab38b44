#include "callgrind.h"

#include "process.h"

#include <QFile>
#include <QStandardPaths>

#include <algorithm>

namespace bench {

namespace {

// Runs `program` under callgrind with its count files named `counts`, `counts`.1, `counts`.2...
// for each dump it makes; false when valgrind is missing or the program fails.
bool runCallgrind(const QString &counts, const QStringList &options, const QString &program,
                  const QStringList &arguments, const QStringList &environment)
{
    const QString valgrind = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
    if (valgrind.isEmpty())
        return false;
    const ProcessRun run = runProcess(valgrind,
                                      QStringList{QStringLiteral("--tool=callgrind"),
                                                  QStringLiteral("--callgrind-out-file=") + counts}
                                          + options + QStringList{program} + arguments,
                                      environment);
    return run.exitCode == 0;
}

// The instructions one count file holds; 0 when it cannot be read.
double countIn(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // "totals:" closes the file; a dump may write only "summary:".
    double total = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (line.startsWith("totals:") || line.startsWith("summary:"))
            total = line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble();
    }
    return total;
}

} // namespace

double instructionsOf(const QDir &work, const QString &program, const QStringList &arguments,
                      const QStringList &environment)
{
    const QString counts = work.filePath(QStringLiteral("callgrind.out"));
    QFile::remove(counts);
    return runCallgrind(counts, {}, program, arguments, environment) ? countIn(counts) : 0;
}

double largestDumpOf(const QDir &work, const QString &program, const QStringList &arguments,
                     const QStringList &environment)
{
    QDir dumps(work.filePath(QStringLiteral("callgrind dumps")));
    if (!dumps.removeRecursively() || !work.mkpath(dumps.path()))
        return 0;
    // The other threads' work is counted apart: the main thread's files end in "-01". The file
    // without a dump's number holds what followed the last dump, the program's end.
    double largest = 0;
    if (runCallgrind(dumps.filePath(QStringLiteral("callgrind.out")),
                     {QStringLiteral("--separate-threads=yes")}, program, arguments, environment)) {
        for (const QString &name :
             dumps.entryList({QStringLiteral("callgrind.out.*-01")}, QDir::Files))
            largest = std::max(largest, countIn(dumps.filePath(name)));
    }
    dumps.removeRecursively();
    return largest;
}

QString instructionsText(double instructions)
{
    return instructions >= 1e9
        ? QStringLiteral("%1 G instructions").arg(instructions / 1e9, 0, 'f', 2)
        : QStringLiteral("%1 M instructions").arg(instructions / 1e6, 0, 'f', 1);
}

} // namespace bench
