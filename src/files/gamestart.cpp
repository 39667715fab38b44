#include "gamestart.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace vorrin {

QString gameProgram()
{
    const QString chosen = qEnvironmentVariable("VORRIN_GAME");
    return chosen.isEmpty() ? QStringLiteral("vorrin2.exe") : chosen;
}

#ifdef Q_OS_UNIX

// Runs program detached from us (the middle process exits at once, so no zombie is left
// behind) and reports exec's own error number if it could not be started.
static std::optional<Failure> spawnDetached(const QByteArray &program, const QByteArray &argument)
{
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return Failure::fromErrno(errno);
    char *const argv[] = {const_cast<char *>(program.constData()),
                          const_cast<char *>(argument.constData()), nullptr};

    const pid_t middle = ::fork();
    if (middle < 0) {
        const int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        return Failure::fromErrno(error);
    }
    if (middle == 0) {
        // Only async-signal-safe calls from here to exec.
        if (::fork() == 0) {
            ::setsid();
            ::execv(argv[0], argv);
            const int error = errno;
            if (::write(report[1], &error, sizeof error) < 0) { }
            ::_exit(127);
        }
        ::_exit(0);
    }

    ::close(report[1]);
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) { }
    int error = 0;
    ssize_t got;
    do {
        got = ::read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (got == ssize_t(sizeof error))
        return Failure::fromErrno(error);
    return std::nullopt;
}

std::optional<Failure> StartGame(const QString &levelPath)
{
    const QString program = gameProgram();
    const QString found = program.contains(QLatin1Char('/'))
        ? program : QStandardPaths::findExecutable(program);
    if (found.isEmpty())
        return Failure::fromErrno(ENOENT);
    return spawnDetached(QFile::encodeName(found), QFile::encodeName(levelPath));
}

#else

std::optional<Failure> StartGame(const QString &levelPath)
{
    const QString found = QStandardPaths::findExecutable(gameProgram());
    if (found.isEmpty())
        return Failure::fromErrno(ENOENT);
    if (!QProcess::startDetached(found, {levelPath}))
        return Failure::fromErrno(EACCES);
    return std::nullopt;
}

#endif

} // namespace vorrin
