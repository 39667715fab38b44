#pragma once
// A volume mounted for one test: tests/deadvolume/server.cpp run as a FUSE file system in a
// temporary folder. It stops answering, answers slowly, or answers until told to stop, and it
// counts the requests the kernel sends it, each a round trip on a network volume. Needs root
// and /dev/fuse; where either is missing, ready() is false and whyNot() says which, for QSKIP.
// Whatever still waits on the volume when the fixture ends is set free: ending the server makes
// the kernel fail its open requests. Nothing here looks at a dead kind's mount point, which
// would wait with the rest.
//
// The working kinds hold their files in the server's memory and let the kernel keep names and
// attributes for cacheTime, as sshfs and SMB do; the kernel checks rights against the owners and
// modes they answer, so other users may use them too.

#include "deadvolume/cachetime.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vorrin {

// The requests the kernel sent a volume, by the name of the operation as the kernel's FUSE
// header gives it without its prefix: "LOOKUP", "GETATTR", "CREATE", "FSYNC"...
struct VolumeRequests {
    bool known = false; // false when the server could not say
    QMap<QByteArray, int> byOperation;

    int total() const
    {
        int sum = 0;
        for (const int count : byOperation)
            sum += count;
        return sum;
    }
    int of(const char *operation) const { return byOperation.value(operation); }
    // "GETATTR 1, LOOKUP 2", for a message.
    QString text() const
    {
        QStringList parts;
        for (auto count = byOperation.cbegin(); count != byOperation.cend(); ++count)
            parts << QStringLiteral("%1 %2").arg(QString::fromLatin1(count.key())).arg(*count);
        return parts.join(QStringLiteral(", "));
    }
};

class DeadVolume
{
public:
    enum class Kind {
        Silent,    // answers nothing, not even the root's attributes
        NoList,    // the root and its folder "share" answer their attributes; no listing answers
        Slow,      // a working volume that answers each request `delay` after it came; with no
                   // delay, a working volume for counting requests
        Stoppable, // a working volume that answers at once until stop(), then nothing
    };

    // How long the kernel keeps a working volume's names and attributes.
    static constexpr std::chrono::milliseconds cacheTime = deadvolume::cacheTime;

    explicit DeadVolume(Kind kind, std::chrono::milliseconds delay = {})
    {
#ifndef DEADVOLUME
        reason = QStringLiteral("built without libfuse3");
        Q_UNUSED(kind);
        Q_UNUSED(delay);
#else
        if (::geteuid() != 0) {
            reason = QStringLiteral("mounting a FUSE volume needs root");
            return;
        }
        if (::access("/dev/fuse", R_OK | W_OK) != 0) {
            reason = QStringLiteral("no /dev/fuse to mount a FUSE volume with");
            return;
        }
        const bool working = kind == Kind::Slow || kind == Kind::Stoppable;
        // Other users reach a working volume through the temporary folder.
        if (working && ::chmod(QFile::encodeName(folder.path()).constData(), 0755) != 0) {
            reason = QStringLiteral("cannot open the temporary folder to other users");
            return;
        }
        mountPoint = folder.path() + QStringLiteral("/volume");
        if (::mkdir(QFile::encodeName(mountPoint).constData(), 0755) != 0) {
            reason = QStringLiteral("cannot make the mount point");
            return;
        }
        int commands[2], answers[2];
        if (::pipe2(commands, O_CLOEXEC) != 0) {
            reason = QStringLiteral("no pipe");
            return;
        }
        if (::pipe2(answers, O_CLOEXEC) != 0) {
            ::close(commands[0]);
            ::close(commands[1]);
            reason = QStringLiteral("no pipe");
            return;
        }
        const QByteArray mode = kind == Kind::Silent ? "silent"
            : kind == Kind::NoList                   ? "nolist"
            : kind == Kind::Slow                     ? "slow"
                                                     : "stoppable";
        const QByteArray milliseconds = QByteArray::number(qint64(delay.count()));
        const QByteArray where = QFile::encodeName(mountPoint);
        server = ::fork();
        if (server == 0) {
            ::dup2(commands[0], STDIN_FILENO);
            ::dup2(answers[1], STDOUT_FILENO);
            if (kind == Kind::Slow)
                ::execl(DEADVOLUME, DEADVOLUME, mode.constData(), milliseconds.constData(),
                        where.constData(), static_cast<char *>(nullptr));
            else
                ::execl(DEADVOLUME, DEADVOLUME, mode.constData(), where.constData(),
                        static_cast<char *>(nullptr));
            ::_exit(127);
        }
        ::close(commands[0]);
        ::close(answers[1]);
        control = commands[1];
        replies = answers[0];
        mounted = server > 0 && answerLine() == "mounted";
        if (mounted && working)
            askOncePerVolume();
        if (!mounted || ask('g') != "counting")
            reason = QStringLiteral("the FUSE volume did not mount");
#endif
    }

    ~DeadVolume()
    {
        if (server > 0) {
            ::kill(server, SIGKILL);
            ::waitpid(server, nullptr, 0);
        }
        if (mounted)
            ::umount2(QFile::encodeName(mountPoint).constData(), MNT_DETACH);
        if (control >= 0)
            ::close(control);
        if (replies >= 0)
            ::close(replies);
    }

    DeadVolume(const DeadVolume &) = delete;
    DeadVolume &operator=(const DeadVolume &) = delete;

    bool ready() const
    {
        return mounted && reason.isEmpty();
    }
    QString whyNot() const
    {
        return reason;
    }
    // The volume's root, absolute; NoList's folder that answers is path() + "/share".
    QString path() const
    {
        return mountPoint;
    }

    // From its return on, the volume answers nothing; what waits on it then waits until the
    // fixture ends. False when the server did not take the command.
    bool stop()
    {
        return ask('s') == "stopped";
    }

    // The requests since the volume mounted or since the last resetRequests(), once the
    // requests queued by then have reached the server: those of calls that have returned.
    VolumeRequests requests()
    {
        VolumeRequests counted;
        const QByteArray line = ask('c');
        counted.known = mounted && line != "?";
        for (const QByteArray &part : line.split(' ')) {
            const qsizetype equals = part.indexOf('=');
            if (equals > 0)
                counted.byOperation.insert(part.left(equals), part.mid(equals + 1).toInt());
        }
        return counted;
    }

    bool resetRequests()
    {
        return ask('z') == "zeroed";
    }

    // The requests `work` made; unknown when the count could not be reset.
    template<typename Work>
    VolumeRequests requestsOf(Work &&work)
    {
        const bool reset = resetRequests();
        work();
        VolumeRequests counted = requests();
        counted.known = counted.known && reset;
        return counted;
    }

    // Waits until the names and attributes the kernel keeps have run out, so that what comes
    // next meets the volume as one nobody has looked at for a while.
    static void letCacheRunOut()
    {
        std::this_thread::sleep_for(cacheTime + std::chrono::milliseconds(100));
    }

private:
    // The kernel asks a new volume once whether it answers statx and O_TMPFILE (neither is
    // answered); asked here, before the volume answers late and counts, it is as one mounted
    // long ago.
    void askOncePerVolume()
    {
        const QByteArray root = QFile::encodeName(mountPoint);
        struct statx attributes;
        ::statx(AT_FDCWD, root.constData(), 0, STATX_BASIC_STATS | STATX_BTIME, &attributes);
        const int unnamed = ::open(root.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (unnamed >= 0)
            ::close(unnamed);
    }

    // The server's answer to a one-byte command, or "?" when it gave none within 10 s.
    QByteArray ask(char command)
    {
        if (!mounted || ::write(control, &command, 1) != 1)
            return "?";
        return answerLine();
    }

    QByteArray answerLine()
    {
        const QDeadlineTimer deadline{std::chrono::seconds(10)};
        QByteArray line;
        for (;;) {
            pollfd waiting{replies, POLLIN, 0};
            char byte;
            if (::poll(&waiting, 1, int(deadline.remainingTime())) != 1
                || ::read(replies, &byte, 1) != 1)
                return "?";
            if (byte == '\n')
                return line;
            line += byte;
        }
    }

    QTemporaryDir folder;
    QString mountPoint;
    QString reason;
    pid_t server = -1;
    int control = -1; // commands to the server, one byte each (deadvolume/requestloop.h)
    int replies = -1; // its answers, a line each
    bool mounted = false;
};

} // namespace vorrin
