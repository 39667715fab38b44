#pragma once
// A volume that stops answering, mounted for one test: tests/deadvolume/server.cpp run as a
// FUSE file system in a temporary folder. Needs root and /dev/fuse; where either is missing,
// ready() is false and whyNot() says which, for QSKIP. Whatever still waits on the volume when
// the fixture ends is set free: ending the server makes the kernel fail its open requests.
// Nothing here looks at the mount point itself, which would wait with the rest.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vorrin {

class DeadVolume
{
public:
    enum class Kind {
        Silent, // answers nothing, not even the root's attributes
        NoList, // the root and its folder "share" answer their attributes; no listing answers
    };

    explicit DeadVolume(Kind kind)
    {
#ifndef DEADVOLUME
        reason = QStringLiteral("built without libfuse3");
        Q_UNUSED(kind);
#else
        if (::geteuid() != 0) {
            reason = QStringLiteral("mounting a FUSE volume needs root");
            return;
        }
        if (::access("/dev/fuse", R_OK | W_OK) != 0) {
            reason = QStringLiteral("no /dev/fuse to mount a FUSE volume with");
            return;
        }
        mountPoint = folder.path() + QStringLiteral("/volume");
        if (::mkdir(QFile::encodeName(mountPoint).constData(), 0755) != 0) {
            reason = QStringLiteral("cannot make the mount point");
            return;
        }
        int output[2];
        if (::pipe2(output, O_CLOEXEC) != 0) {
            reason = QStringLiteral("no pipe");
            return;
        }
        const QByteArray mode = kind == Kind::Silent ? "silent" : "nolist";
        const QByteArray where = QFile::encodeName(mountPoint);
        server = ::fork();
        if (server == 0) {
            ::dup2(output[1], STDOUT_FILENO);
            ::execl(DEADVOLUME, DEADVOLUME, mode.constData(), where.constData(),
                    static_cast<char *>(nullptr));
            ::_exit(127);
        }
        ::close(output[1]);
        char said[16] = {};
        pollfd waiting{output[0], POLLIN, 0};
        if (server > 0 && ::poll(&waiting, 1, 10000) == 1 && ::read(output[0], said, 7) == 7
            && QByteArray(said) == "mounted") {
            mounted = true;
        } else {
            reason = QStringLiteral("the FUSE volume did not mount");
        }
        ::close(output[0]);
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
    }

    DeadVolume(const DeadVolume &) = delete;
    DeadVolume &operator=(const DeadVolume &) = delete;

    bool ready() const
    {
        return mounted;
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

private:
    QTemporaryDir folder;
    QString mountPoint;
    QString reason;
    pid_t server = -1;
    bool mounted = false;
};

} // namespace vorrin
