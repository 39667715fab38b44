/*
 * Drives a child process over its pipes: a newline written to its stdin asks for figures, and
 * "key: value" lines up to "end" come back on its stdout. start() must have returned true before
 * section() is called, since it takes the window line off the stream first. Both calls block, with
 * each wait bounded by a multiple of answerWait.
 */
#include "pinger.h"

#include <QMap>

namespace bench {

namespace {

constexpr int answerWait = 10000; // milliseconds for a line of vorrin-wmping's

} // namespace

Pinger::Pinger(const QString &display, qint64 pid)
{
    process.setProgram(QStringLiteral(BENCH_WMPING));
    process.setArguments(
        {QStringLiteral("--display"), display, QStringLiteral("--pid"), QString::number(pid)});
    process.setStandardErrorFile(QProcess::nullDevice());
}

// A child that never started or has already ended needs nothing. The last wait collects a killed
// child, so that the QProcess is not destroyed while it runs.
Pinger::~Pinger()
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.closeWriteChannel(); // its end of input ends it
    if (!process.waitForFinished(answerWait))
        process.kill();
    process.waitForFinished(answerWait);
}

bool Pinger::start()
{
    process.start();
    if (!process.waitForStarted(answerWait))
        return false;
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(answerWait * 3))
            return false;
    }
    return process.readLine().startsWith("window:");
}

std::optional<PingSection> Pinger::section()
{
    if (process.write("\n") != 1)
        return std::nullopt;
    QMap<QByteArray, QByteArray> figures;
    for (;;) {
        // One read can bring several lines, so buffered lines are used up before waiting again;
        // waiting first could time out with the answer already here.
        while (!process.canReadLine()) {
            if (!process.waitForReadyRead(answerWait))
                return std::nullopt;
        }
        const QByteArray line = process.readLine().trimmed();
        if (line == "end")
            break;
        // "over-100: 3" gives the key over-100 and the value 3.
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            figures.insert(line.left(colon), line.mid(colon + 1).trimmed());
    }
    // An answer without this key counts as none; other missing keys read as 0.
    if (!figures.contains("longest"))
        return std::nullopt;
    PingSection section;
    section.pings = figures.value("pings").toInt();
    section.answered = figures.value("answered").toInt();
    section.longest = figures.value("longest").toDouble();
    section.median = figures.value("median").toDouble();
    section.p90 = figures.value("p90").toDouble();
    section.p99 = figures.value("p99").toDouble();
    section.over100 = figures.value("over-100").toInt();
    section.over200 = figures.value("over-200").toInt();
    section.gone = figures.value("gone") == "yes";
    return section;
}

} // namespace bench
