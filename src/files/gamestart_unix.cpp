// Starting the game on Linux and other Unix systems: a double fork, so the game is no child
// of the editor's, with a pipe that carries back the error number of any step that fails.

#include "files/gamestart.h"

#include "files/descriptor.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vorrin {

// Only async-signal-safe calls in the started processes, from the fork to exec.

namespace {

// Ends a started process after a failed step; the number goes both into the pipe and
// into the exit status, which the editor reads for the middle process.
[[noreturn]] void reportFailure(int report, int error)
{
    while (::write(report, &error, sizeof error) < 0 && errno == EINTR) { }
    ::_exit(error);
}

// The editor's own signal handling (it ignores SIGXFSZ for its saves) is not the game's.
int restoreDefaultSignals()
{
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction current;
        if (::sigaction(signal, nullptr, &current) != 0)
            continue; // a number the C library keeps for itself
        if (current.sa_handler == SIG_DFL)
            continue;
        struct sigaction standard = {};
        standard.sa_handler = SIG_DFL;
        if (::sigaction(signal, &standard, nullptr) != 0)
            return errno;
    }
    sigset_t none;
    sigemptyset(&none);
    return ::sigprocmask(SIG_SETMASK, &none, nullptr) == 0 ? 0 : errno;
}

// Closes every descriptor above 2 but `report`, which exec closes once it has succeeded.
void closeInheritedDescriptors(int report, long openMax)
{
    const unsigned first = 3;
    const unsigned kept = unsigned(report);
    const bool closed = (kept <= first || ::close_range(first, kept - 1, 0) == 0)
        && ::close_range(std::max(first, kept + 1), ~0U, 0) == 0;
    if (closed)
        return;
    for (int fd = int(first); fd < openMax; ++fd) {
        if (fd != report)
            ::close(fd);
    }
}

// `output`, where there is one (else -1), becomes the program's standard output.
[[noreturn]] void runGame(char *const argv[], int report, int output, long openMax)
{
    if (::setsid() < 0)
        reportFailure(report, errno);
    if (output == STDOUT_FILENO ? ::fcntl(output, F_SETFD, 0) != 0
                                : output >= 0 && ::dup2(output, STDOUT_FILENO) < 0)
        reportFailure(report, errno);
    if (const int error = restoreDefaultSignals())
        reportFailure(report, error);
    closeInheritedDescriptors(report, openMax);
    ::execv(argv[0], argv);
    reportFailure(report, errno);
}

[[noreturn]] void runMiddle(char *const argv[], int report, int output, long openMax)
{
    // _Fork, unlike fork, runs no fork handlers: the middle process is the child of a
    // threaded program and may not take their locks.
    const pid_t game = ::_Fork();
    if (game < 0)
        reportFailure(report, errno);
    if (game == 0)
        runGame(argv, report, output, openMax);
    ::_exit(0);
}

// What the middle process and the pipe say once the middle has ended.
std::optional<Failure> startOutcome(pid_t middle, int report)
{
    int status = 0;
    pid_t waited;
    while ((waited = ::waitpid(middle, &status, 0)) < 0 && errno == EINTR) { }
    const int waitError = errno;
    // Blocks until the game's exec closes the pipe or a step reports its failure.
    int reported = 0;
    ssize_t got;
    while ((got = ::read(report, &reported, sizeof reported)) < 0 && errno == EINTR) { }
    const int readError = errno;
    if (got == ssize_t(sizeof reported))
        return Failure::fromErrno(reported);
    if (got < 0)
        return Failure::fromErrno(readError);
    if (waited < 0)
        return Failure::fromErrno(waitError);
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        return Failure::fromErrno(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return Failure::fromErrno(EINTR);
    return std::nullopt;
}

// Runs arguments[0] with the arguments, detached from the editor (the middle process
// exits at once, so no zombie is left behind). With `output`, the program's standard output
// is a pipe whose read end `output` then holds.
std::optional<Failure> spawnDetached(const QList<QByteArray> &arguments,
                                     Descriptor *output = nullptr)
{
    std::vector<char *> argv;
    for (const QByteArray &argument : arguments)
        argv.push_back(const_cast<char *>(argument.constData()));
    argv.push_back(nullptr);
    const long openMax = ::sysconf(_SC_OPEN_MAX);

    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return Failure::fromErrno(errno);
    Descriptor reportRead(ends[0]);
    Descriptor reportWrite(ends[1]);
    Descriptor outputWrite;
    if (output) {
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return Failure::fromErrno(errno);
        output->reset(ends[0]);
        outputWrite.reset(ends[1]);
    }
    // No handler of the editor's may run in the started processes: they begin with every
    // signal blocked and unblock only once the dispositions are the defaults again.
    sigset_t all;
    sigset_t editorMask;
    sigfillset(&all);
    if (const int error = ::pthread_sigmask(SIG_SETMASK, &all, &editorMask))
        return Failure::fromErrno(error);
    const pid_t middle = ::fork();
    if (middle == 0)
        runMiddle(argv.data(), reportWrite.get(), outputWrite.get(), openMax);
    const int forkError = errno;
    ::pthread_sigmask(SIG_SETMASK, &editorMask, nullptr);
    // Only the started processes write: the read ends once the game's exec closes their end.
    reportWrite.reset();
    outputWrite.reset();
    return middle < 0 ? Failure::fromErrno(forkError) : startOutcome(middle, reportRead.get());
}

// The name Wine's default setup gives the file: drive Z: is the root folder.
QString windowsPath(const QString &path)
{
    return QStringLiteral("Z:")
        + QFileInfo(path).absoluteFilePath().replace(QLatin1Char('/'), QLatin1Char('\\'));
}

// The Windows launcher that gives a Windows game the command line and show state the Windows
// editor gives it: beside the editor (as in the build tree), else where it is installed.
// Empty where it was not built (no cross compiler).
QString gameLauncher(const QString &editorFolder)
{
    const QString besideEditor
        = QDir(editorFolder).filePath(QStringLiteral("vorrin-gamelauncher.exe"));
    for (const QString &candidate : {besideEditor, QStringLiteral(VORRIN_GAMELAUNCHER_INSTALLED)}) {
        if (QDir::isAbsolutePath(candidate) && QFileInfo(candidate).isFile())
            return candidate;
    }
    return QString();
}

// The launcher's outcome: the first line it writes (it stops there, as the game may write on
// after it), "0" or the system's number and text. One that ended without a word is taken to
// have started the game, as one that cannot answer would be. One that has not answered within
// the time Wine takes to start cold is not waited for any longer: a hung Wine must not hang
// the command, and the designer is told the game's start was not confirmed.
std::optional<Failure> launcherOutcome(int output)
{
    constexpr int patience = 30000; // milliseconds
    const QDeadlineTimer deadline(patience);
    QByteArray line;
    while (!line.contains('\n') && line.size() < 4096) {
        pollfd ready = {output, POLLIN, 0};
        const int polled = ::poll(&ready, 1, int(deadline.remainingTime()));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled == 0) {
            return Failure::timedOut(
                QStringLiteral("Wine did not confirm within 30 seconds that the game started."));
        }
        if (polled < 0)
            break;
        char buffer[512];
        const ssize_t got = ::read(output, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        line.append(buffer, got);
    }
    const qsizetype end = line.indexOf('\n');
    const qsizetype blank = line.indexOf(' ');
    bool isNumber = false;
    const int number = blank >= 0 && blank < end ? line.left(blank).toInt(&isNumber) : 0;
    if (!isNumber || number == 0)
        return std::nullopt;
    return Failure{number, QString::fromUtf8(line.mid(blank + 1, end - blank - 1))};
}

// Where the game was looked for and was not, and what to do: `program` is its name (a name
// with no folder), `chosen` whether VORRIN_GAME named it, and `editorFolder` is looked in
// where it is absolute.
Failure missingGame(const QString &program, bool chosen, const QString &editorFolder)
{
    const QString name = chosen ? program + QStringLiteral(" (named by VORRIN_GAME)") : program;
    const QString places = QDir::isAbsolutePath(editorFolder)
        ? QStringLiteral("neither in %1 (this program's folder) nor on the PATH").arg(editorFolder)
        : QStringLiteral("not on the PATH");
    const QString remedy = chosen
        ? QStringLiteral("put it there")
        : QStringLiteral("put it there, or set VORRIN_GAME to another program");
    return {ENOENT, name + QStringLiteral(" is ") + places + QStringLiteral(": ") + remedy};
}

// The Windows game was found, and what runs it was not.
Failure missingWine(const QString &game)
{
    return {ENOENT,
            QStringLiteral(
                "Wine, which runs the Windows program %1, is not on the PATH: install it "
                "(apt install wine)")
                .arg(QFileInfo(game).absoluteFilePath())};
}

} // namespace

std::optional<Failure> StartGame(const QString &levelPath, const QString &editorFolder)
{
    const QString program = gameProgram();
    const QString game = findProgram(program, editorFolder);
    if (game.isEmpty())
        return missingGame(program, !qEnvironmentVariableIsEmpty("VORRIN_GAME"), editorFolder);
    if (!isWindowsProgram(game))
        return spawnDetached({QFile::encodeName(game), QFile::encodeName(levelPath)});
    const QString wine = findProgram(QStringLiteral("wine"), QString());
    if (wine.isEmpty())
        return missingWine(game);
    const QString launcher = gameLauncher(editorFolder);
    if (!launcher.isEmpty()) {
        Descriptor output;
        if (auto failure = spawnDetached({QFile::encodeName(wine), QFile::encodeName(launcher),
                                          QFile::encodeName(windowsPath(game)),
                                          QFile::encodeName(windowsPath(levelPath))},
                                         &output))
            return failure;
        return launcherOutcome(output.get());
    }
    // Without the launcher the game sees the arguments as Wine joins them: the level's path
    // unquoted unless it holds a blank.
    return spawnDetached({QFile::encodeName(wine),
                          QFile::encodeName(QFileInfo(game).absoluteFilePath()),
                          QFile::encodeName(windowsPath(levelPath))});
}

} // namespace vorrin
