// vorrin-deadvolume: a FUSE file system for the tests of what must never wait on a volume, and
// for the benchmark that counts a save's round trips.
//
//   vorrin-deadvolume silent MOUNTPOINT        answers nothing, not even the root's attributes
//   vorrin-deadvolume nolist MOUNTPOINT        the root and its folder "share" answer their
//                                              attributes and access checks; listing and
//                                              opening anything never answer
//   vorrin-deadvolume slow MILLISECONDS MOUNTPOINT
//                                              a working volume in memory that answers each
//                                              request that long after it came (0: at once)
//   vorrin-deadvolume stoppable MOUNTPOINT     a working volume in memory that answers at once
//                                              until told to stop, then answers nothing
//
// It mounts in the foreground, takes its commands on standard input and answers them on
// standard output (requestloop.h), where it first says "mounted" once the kernel takes
// requests.

#include "memoryvolume.h"
#include "requestloop.h"
#include "silentvolume.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

struct Choice {
    fuse_lowlevel_ops operations;
    std::chrono::milliseconds delay{0};
    const char *mountPoint = nullptr;
    // A working volume is shared with the tests' other users, whose rights the kernel checks.
    bool working = false;
};

bool chosen(int argc, char *argv[], Choice &choice)
{
    const std::string kind = argc > 1 ? argv[1] : "";
    if (argc == 3 && (kind == "silent" || kind == "nolist")) {
        choice.operations = deadvolume::silentOperations(kind == "nolist");
    } else if (argc == 3 && kind == "stoppable") {
        choice.operations = deadvolume::memoryOperations();
        choice.working = true;
    } else if (argc == 4 && kind == "slow") {
        char *end = nullptr;
        const long milliseconds = std::strtol(argv[2], &end, 10);
        if (*argv[2] == '\0' || *end != '\0' || milliseconds < 0)
            return false;
        choice.operations = deadvolume::memoryOperations();
        choice.delay = std::chrono::milliseconds(milliseconds);
        choice.working = true;
    } else {
        return false;
    }
    choice.mountPoint = argv[argc - 1];
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    Choice choice;
    if (!chosen(argc, argv, choice)) {
        std::fprintf(stderr,
                     "usage: vorrin-deadvolume silent|nolist|stoppable MOUNTPOINT\n"
                     "       vorrin-deadvolume slow MILLISECONDS MOUNTPOINT\n");
        return 2;
    }
    // The volume must not outlive the test that made it: whatever waits on it would wait for
    // good.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::signal(SIGPIPE, SIG_IGN);

    char program[] = "vorrin-deadvolume";
    char option[] = "-o";
    char dead[] = "fsname=deadvolume,subtype=deadvolume";
    char working[] = "fsname=deadvolume,subtype=deadvolume,default_permissions,allow_other";
    char *arguments[] = {program, option, choice.working ? working : dead, nullptr};
    fuse_args args = FUSE_ARGS_INIT(3, arguments);
    fuse_session *session
        = fuse_session_new(&args, &choice.operations, sizeof choice.operations, nullptr);
    if (!session || fuse_session_mount(session, choice.mountPoint) != 0) {
        std::fprintf(stderr, "vorrin-deadvolume: cannot mount %s\n", choice.mountPoint);
        return 1;
    }
    deadvolume::serve(session, choice.delay, STDIN_FILENO, STDOUT_FILENO);
    fuse_session_unmount(session);
    fuse_session_destroy(session);
    return 0;
}
