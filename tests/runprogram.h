#pragma once
// Runs another program to its end for a test; its output is logged when it fails.

#include <QDebug>
#include <QProcess>
#include <QStringList>

// False when the program could not start or failed. `folder` is where it runs ("" for here).
inline bool runProgram(const QString &program, const QStringList &arguments,
                       QString *output = nullptr, const QString &folder = QString())
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(600000); // a safety net only
    const QString said = QString::fromLocal8Bit(process.readAll());
    if (output)
        *output = said;
    const bool ok
        = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!ok)
        qWarning().noquote() << program << arguments.join(QLatin1Char(' ')) << "said:" << said;
    return ok;
}
