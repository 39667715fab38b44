// A FUSE file system that stops answering, as a network share or a FUSE daemon does once its
// server has gone away: the requests reach it and are never replied to, so whatever asks waits
// in the kernel until this process ends and the kernel fails them.
//
//   vorrin-deadvolume silent MOUNTPOINT   nothing is answered, not even the root's attributes
//   vorrin-deadvolume nolist MOUNTPOINT   the root and its folder "share" answer their
//                                         attributes and access checks; listing and opening
//                                         anything never answer
//
// It mounts in the foreground and prints "mounted" once the kernel takes requests.

#define FUSE_USE_VERSION 35
#include <fuse_lowlevel.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool answersAttributes = false;
constexpr fuse_ino_t shareInode = 2;

void neverAnswer(fuse_req_t) { }

void attributesOf(fuse_ino_t inode, struct stat &attributes)
{
    std::memset(&attributes, 0, sizeof attributes);
    attributes.st_ino = inode;
    attributes.st_mode = S_IFDIR | 0755;
    attributes.st_nlink = 2;
    attributes.st_mtime = attributes.st_atime = attributes.st_ctime = std::time(nullptr);
}

void lookup(fuse_req_t request, fuse_ino_t parent, const char *name)
{
    if (!answersAttributes)
        return neverAnswer(request);
    if (parent != FUSE_ROOT_ID || std::strcmp(name, "share") != 0) {
        fuse_reply_err(request, ENOENT);
        return;
    }
    fuse_entry_param entry;
    std::memset(&entry, 0, sizeof entry);
    entry.ino = shareInode;
    attributesOf(shareInode, entry.attr);
    fuse_reply_entry(request, &entry);
}

void getattr(fuse_req_t request, fuse_ino_t inode, fuse_file_info *)
{
    if (!answersAttributes)
        return neverAnswer(request);
    struct stat attributes;
    attributesOf(inode, attributes);
    fuse_reply_attr(request, &attributes, 0);
}

void access(fuse_req_t request, fuse_ino_t, int)
{
    if (!answersAttributes)
        return neverAnswer(request);
    fuse_reply_err(request, 0);
}

void statfs(fuse_req_t request, fuse_ino_t)
{
    if (!answersAttributes)
        return neverAnswer(request);
    struct statvfs none;
    std::memset(&none, 0, sizeof none);
    fuse_reply_statfs(request, &none);
}

void getxattr(fuse_req_t request, fuse_ino_t, const char *, size_t)
{
    if (!answersAttributes)
        return neverAnswer(request);
    fuse_reply_err(request, ENODATA);
}

void listxattr(fuse_req_t request, fuse_ino_t, size_t)
{
    if (!answersAttributes)
        return neverAnswer(request);
    fuse_reply_err(request, ENODATA);
}

void opendir(fuse_req_t request, fuse_ino_t, fuse_file_info *)
{
    neverAnswer(request);
}
void open(fuse_req_t request, fuse_ino_t, fuse_file_info *)
{
    neverAnswer(request);
}
void readlink(fuse_req_t request, fuse_ino_t)
{
    neverAnswer(request);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3 || (std::strcmp(argv[1], "silent") != 0 && std::strcmp(argv[1], "nolist") != 0)) {
        std::fprintf(stderr, "usage: vorrin-deadvolume silent|nolist MOUNTPOINT\n");
        return 2;
    }
    answersAttributes = std::strcmp(argv[1], "nolist") == 0;
    // The volume must not outlive the test that made it: whatever waits on it would wait for
    // good.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);

    fuse_lowlevel_ops operations;
    std::memset(&operations, 0, sizeof operations);
    operations.lookup = lookup;
    operations.getattr = getattr;
    operations.access = access;
    operations.statfs = statfs;
    operations.getxattr = getxattr;
    operations.listxattr = listxattr;
    operations.opendir = opendir;
    operations.open = open;
    operations.readlink = readlink;

    char program[] = "vorrin-deadvolume";
    char option[] = "-o";
    char options[] = "fsname=deadvolume,subtype=deadvolume";
    char *arguments[] = {program, option, options, nullptr};
    fuse_args args = FUSE_ARGS_INIT(3, arguments);
    fuse_session *session = fuse_session_new(&args, &operations, sizeof operations, nullptr);
    if (!session || fuse_session_mount(session, argv[2]) != 0) {
        std::fprintf(stderr, "vorrin-deadvolume: cannot mount %s\n", argv[2]);
        return 1;
    }
    std::printf("mounted\n");
    std::fflush(stdout);
    const int status = fuse_session_loop(session);
    fuse_session_unmount(session);
    fuse_session_destroy(session);
    return status == 0 ? 0 : 1;
}
