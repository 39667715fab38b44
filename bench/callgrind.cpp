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
    const QStringList command = callgrindCommand(counts, options);
    if (command.isEmpty())
        return false;
    const ProcessRun run
        = runProcess(command.first(), command.mid(1) + QStringList{program} + arguments,
                     environment);
    return run.exitCode == 0;
}

// The instructions one count file holds and the label of its dump; no instructions when it
// cannot be read.
Dump dumpIn(const QString &path)
{
    Dump dump;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return dump;
    // "totals:" closes the file; a dump may write only "summary:".
    const QByteArray labelled = "desc: Trigger: Client Request: ";
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (line.startsWith("totals:") || line.startsWith("summary:"))
            dump.instructions
                = line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble();
        else if (line.startsWith(labelled))
            dump.label = QString::fromUtf8(line.mid(labelled.size()).trimmed());
    }
    return dump;
}

double countIn(const QString &path)
{
    return dumpIn(path).instructions;
}

} // namespace

double instructionsOf(const QDir &work, const QString &program, const QStringList &arguments,
                      const QStringList &environment)
{
    const QString counts = work.filePath(QStringLiteral("callgrind.out"));
    QFile::remove(counts);
    return runCallgrind(counts, {}, program, arguments, environment) ? countIn(counts) : 0;
}

QStringList callgrindCommand(const QString &counts, const QStringList &options)
{
    const QString valgrind = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
    if (valgrind.isEmpty())
        return {};
    return QStringList{valgrind, QStringLiteral("--tool=callgrind"),
                       QStringLiteral("--callgrind-out-file=") + counts}
    + options;
}

std::vector<Dump> mainThreadDumps(const QDir &folder, const QString &counts)
{
    // The other threads' work is counted apart: the main thread's files end in "-01". The file
    // without a dump's number holds what followed the last dump, the program's end.
    std::vector<Dump> dumps;
    for (const QString &name : folder.entryList({counts + QStringLiteral("*-01")}, QDir::Files))
        dumps.push_back(dumpIn(folder.filePath(name)));
    return dumps;
}

double largestDumpOf(const QDir &work, const QString &program, const QStringList &arguments,
                     const QStringList &environment)
{
    QDir dumps(work.filePath(QStringLiteral("callgrind dumps")));
    if (!dumps.removeRecursively() || !work.mkpath(dumps.path()))
        return 0;
    double largest = 0;
    const QString counts = QStringLiteral("callgrind.out");
    if (runCallgrind(dumps.filePath(counts), {QStringLiteral("--separate-threads=yes")}, program,
                     arguments, environment)) {
        for (const Dump &dump : mainThreadDumps(dumps, counts))
            largest = std::max(largest, dump.instructions);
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
