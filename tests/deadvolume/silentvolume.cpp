/*
 * Supplies FUSE handlers that leave requests unanswered, so that whoever made the call keeps
 * waiting. One flag, set by silentOperations, decides whether lookups, attributes, access checks
 * and the like are answered; opendir, open and readlink stay unanswered either way. libfuse
 * handles the kernel's INIT itself, so the mount still completes.
 */
#include "silentvolume.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include <sys/stat.h>
#include <sys/statvfs.h>

namespace deadvolume {

namespace {

// Global because the handlers are plain functions; a second call of silentOperations changes it
// for tables already handed out.
bool answersAttributes = false;
constexpr fuse_ino_t shareInode = 2;

// Returning without a reply is what holds the caller: the kernel waits for an answer to this
// request.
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
    // The root holds this one name, and "share" itself appears empty to lookups.
    if (parent != FUSE_ROOT_ID || std::strcmp(name, "share") != 0) {
        fuse_reply_err(request, ENOENT);
        return;
    }
    fuse_entry_param entry;
    // Leaves both timeouts at 0, so the kernel keeps nothing and asks again each time.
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
    // Error 0 is success: every kind of access is granted.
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

fuse_lowlevel_ops silentOperations(bool attributes)
{
    answersAttributes = attributes;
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
    return operations;
}

} // namespace deadvolume
