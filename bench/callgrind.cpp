#include "callgrind.h"

#include "process.h"

#include <QFile>
#include <QStandardPaths>

namespace bench {

double instructionsOf(const QDir &work, const QString &program, const QStringList &arguments,
                      const QStringList &environment)
{
    const QString valgrind = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
    if (valgrind.isEmpty())
        return 0;
    const QString counts = work.filePath(QStringLiteral("callgrind.out"));
    QFile::remove(counts);
    const ProcessRun run
        = runProcess(valgrind,
                     QStringList{QStringLiteral("--tool=callgrind"),
                                 QStringLiteral("--callgrind-out-file=") + counts, program}
                         + arguments,
                     environment);
    QFile file(counts);
    if (run.exitCode != 0 || !file.open(QIODevice::ReadOnly))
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

QString instructionsText(double instructions)
{
    return instructions >= 1e9
        ? QStringLiteral("%1 G instructions").arg(instructions / 1e9, 0, 'f', 2)
        : QStringLiteral("%1 M instructions").arg(instructions / 1e6, 0, 'f', 1);
}

} // namespace bench
