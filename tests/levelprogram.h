#pragma once
// Runs the built vorrin-level as a user would, with no display at all, and keeps what it
// said and how it ended.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTest>

namespace vorrin {

struct LevelRun {
    int exitCode = -1;
    QString out;
    QString err;
};

inline LevelRun runLevelProgram(const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VORRIN_LEVEL), arguments);
    LevelRun run;
    // A safety net only: the program answers in well under a second.
    if (!program.waitForFinished(60000) || program.exitStatus() != QProcess::NormalExit) {
        program.kill();
        program.waitForFinished();
        QTest::qFail("vorrin-level did not finish normally", __FILE__, __LINE__);
        return run;
    }
    run.exitCode = program.exitCode();
    run.out = QString::fromLocal8Bit(program.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(program.readAllStandardError());
    return run;
}

} // namespace vorrin
