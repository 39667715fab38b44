#pragma once
// Runs part of a test in a forked child of its own, as another user and under a file size
// limit where asked, so that neither reaches the test process. The child ignores the file
// size signal only if the test process does: the program's own set-up decides. A body that may
// be left waiting on a volume that stops answering runs in a ChildBesideADeadVolume.

#include <QByteArray>
#include <QDeadlineTimer>

#include <chrono>
#include <csignal>
#include <functional>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vorrin {

inline constexpr uid_t nobody = 65534;
// The status of a child that could not become the user it was asked to be.
inline constexpr int couldNotSwitchUser = 255;

struct ChildLimits {
    uid_t user = 0;       // 0: stay who we are
    rlim_t fileSize = 0;  // RLIMIT_FSIZE in bytes, 0 for none
    unsigned seconds = 0; // the child is killed once this long has passed, 0 for never
};

struct ChildResult {
    int status = -1;   // the body's return value; -1 when the child did not end normally
    QByteArray report; // what the body put into its report
};

// couldNotSwitchUser and 254 report that the child could not take the user or the limit.
inline ChildResult runInChild(const ChildLimits &limits,
                              const std::function<int(QByteArray &report)> &body)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const gid_t group = limits.user;
        if (limits.user != 0
            && (::setgroups(1, &group) != 0 || ::setgid(group) != 0 || ::setuid(limits.user) != 0))
            ::_exit(couldNotSwitchUser);
        const rlimit fileSize{limits.fileSize, limits.fileSize};
        if (limits.fileSize != 0 && ::setrlimit(RLIMIT_FSIZE, &fileSize) != 0)
            ::_exit(254);
        if (limits.seconds != 0)
            ::alarm(limits.seconds); // a body that hangs ends as a child that did not end normally
        QByteArray report;
        const int status = body(report);
        const bool sent = ::write(channel[1], report.constData(), size_t(report.size()))
            == ssize_t(report.size());
        ::_exit(sent ? status : 253);
    }
    ::close(channel[1]);
    ChildResult result;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(channel[0], buffer, sizeof buffer)) > 0)
        result.report.append(buffer, n);
    ::close(channel[0]);
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    return result;
}

// A child for a body that may leave a thread waiting in the kernel where no signal reaches it,
// on a volume that stops answering: such a process cannot end, nor let go of what it holds,
// until the volume goes. Its status and report come through the channel, which it closes
// itself, and are waited for `seconds` at most; the child is ended and reaped when this
// object goes, so declare it before the volume.
class ChildBesideADeadVolume
{
public:
    ChildBesideADeadVolume() = default;
    ~ChildBesideADeadVolume()
    {
        if (channel >= 0)
            ::close(channel);
        if (child > 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
    }
    ChildBesideADeadVolume(const ChildBesideADeadVolume &) = delete;
    ChildBesideADeadVolume &operator=(const ChildBesideADeadVolume &) = delete;

    // Once for each object. The status is -1 when the body had not reported in time.
    ChildResult run(unsigned seconds, const std::function<int(QByteArray &report)> &body)
    {
        start(body);
        return result(seconds);
    }

    // run() in two steps, for a test that lets the child wait while it does something else.
    void start(const std::function<int(QByteArray &report)> &body)
    {
        int ends[2];
        if (child > 0 || ::pipe2(ends, O_CLOEXEC) != 0)
            return;
        child = ::fork();
        if (child == 0) {
            ::close(ends[0]);
            QByteArray report;
            const int status = body(report);
            const QByteArray message = QByteArray::number(status) + '\n' + report;
            const bool sent = ::write(ends[1], message.constData(), size_t(message.size()))
                == ssize_t(message.size());
            ::close(ends[1]);
            ::_exit(sent ? 0 : 253);
        }
        ::close(ends[1]);
        channel = ends[0];
    }

    // The status is -1 while the body has not reported; it may be asked again.
    ChildResult result(unsigned seconds)
    {
        if (channel < 0)
            return {};
        const QDeadlineTimer deadline{std::chrono::seconds(seconds)};
        for (;;) {
            pollfd waiting{channel, POLLIN, 0};
            if (::poll(&waiting, 1, int(deadline.remainingTime())) <= 0)
                return {};
            char buffer[4096];
            const ssize_t n = ::read(channel, buffer, sizeof buffer);
            if (n < 0)
                return {};
            if (n == 0)
                break;
            message.append(buffer, n);
        }
        const qsizetype newline = message.indexOf('\n');
        if (newline < 0)
            return {};
        return {message.left(newline).toInt(), message.mid(newline + 1)};
    }

private:
    pid_t child = -1;
    int channel = -1;
    QByteArray message; // what the child has sent so far
};

} // namespace vorrin
