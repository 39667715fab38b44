/*
 * Builds one line on the CPUs, their model and the memory by matching patterns in two /proc files;
 * a file that cannot be read or matched gives an empty string.
 */
#include "machine.h"

#include <QFile>
#include <QRegularExpression>

#include <unistd.h>

namespace bench {

namespace {

QString firstMatch(const QString &file, const QString &pattern)
{
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly))
        return QString();
    const auto match = QRegularExpression(pattern, QRegularExpression::MultilineOption)
                           .match(QString::fromUtf8(source.readAll()));
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

} // namespace

QString machineDescription()
{
    const QString cpu
        = firstMatch(QStringLiteral("/proc/cpuinfo"), QStringLiteral("^model name\\s*:(.*)$"));
    const double memory
        = firstMatch(QStringLiteral("/proc/meminfo"), QStringLiteral("^MemTotal:\\s*(\\d+) kB"))
              .toDouble()
        / (1024.0 * 1024.0);
    return QStringLiteral("%1 CPUs (nproc), %2, %3 GB memory")
        .arg(sysconf(_SC_NPROCESSORS_ONLN))
        .arg(cpu.isEmpty() ? QStringLiteral("CPU model unknown") : cpu)
        .arg(memory, 0, 'f', 1);
}

} // namespace bench
