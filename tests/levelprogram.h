#pragma once
// Runs the built vorrin-level as a user would, with no display at all, and keeps what it
// said and how it ended.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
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

// Runs a script with /bin/sh in a new folder of its own, as a user types it: $0 is vorrin-level
// and $1 the given fixture folder. Names that are not UTF-8, redirections and pipes need it.
struct ShellRun {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

inline ShellRun runInShell(const QString &script, const QString &fixtures)
{
    QTemporaryDir folder;
    QProcess shell;
    shell.setWorkingDirectory(folder.path());
    shell.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), script, QStringLiteral(VORRIN_LEVEL), fixtures});
    ShellRun run;
    if (!shell.waitForFinished(60000)) { // a safety net only
        shell.kill();
        shell.waitForFinished();
        QTest::qFail("the script did not finish", __FILE__, __LINE__);
        return run;
    }
    run.exitCode = shell.exitCode();
    run.out = shell.readAllStandardOutput();
    run.err = QString::fromLocal8Bit(shell.readAllStandardError());
    return run;
}

} // namespace vorrin
