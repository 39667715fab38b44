#include "files/savefacts_linux.h"

#include "files/attributes_linux.h"
#include "files/descriptor.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorrin {

namespace {

// The flags statx reports; a file system that reports neither keeps no chattr flags.
constexpr quint64 reportedFlags = STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND;

std::optional<qint64> sizeLimit()
{
    rlimit limit;
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    return qint64(std::min<rlim_t>(limit.rlim_cur, std::numeric_limits<qint64>::max()));
}

// statx's attributes of a descriptor from the walk (O_PATH), as the kernel holds them: no open,
// and on a network or FUSE volume no round trip. The flags there come from the kernel's own
// copy, or from no server at all.
std::optional<struct statx> statusOf(int descriptor)
{
    struct statx status;
    if (::statx(descriptor, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC,
                STATX_TYPE, &status)
        != 0)
        return std::nullopt;
    return status;
}

bool has(const struct statx &status, quint64 attributes)
{
    return (status.stx_attributes & attributes) != 0;
}

bool inGroup(gid_t group, uid_t user)
{
    if (user == 0 || ::getegid() == group)
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(size_t(count), 0);
    const int got = ::getgroups(count, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.end();
}

// Sets target.flags and target.fileSystemHasFlags. The file is opened for its flags only where
// its file system reports flags and neither of those it reports is set; it is opened through
// its /proc name, so it is the very file the walk found.
void gatherFlags(const PathEnd &end, const std::optional<struct statx> &status, TargetFacts &target)
{
    if (status && (status->stx_attributes_mask & reportedFlags) == 0) {
        target.flags = InodeFlags{};
        return;
    }
    target.fileSystemHasFlags = true;
    if (status && has(*status, reportedFlags)) {
        target.flags = InodeFlags{true, false};
        return;
    }
    const Descriptor file(::open(descriptorName(end.file.get()).constData(),
                                 O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    const std::optional<int> flags = file.valid() ? inodeFlags(file.get()) : std::nullopt;
    if (flags) {
        const int immutableOrAppend = FS_IMMUTABLE_FL | FS_APPEND_FL;
        target.flags
            = InodeFlags{(*flags & immutableOrAppend) != 0, (*flags & ~immutableOrAppend) != 0};
    }
}

TargetFacts::Kind kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return TargetFacts::Kind::Plain;
    return S_ISDIR(mode) ? TargetFacts::Kind::Folder : TargetFacts::Kind::Other;
}

TargetFacts gatherTarget(const PathEnd &end, uid_t user)
{
    const struct stat &info = end.info;
    TargetFacts target;
    target.kind = kindOf(info.st_mode);
    target.mode = info.st_mode & 07777;
    target.group = info.st_gid;
    target.ownedByUser = info.st_uid == user;
    target.groupGivable = inGroup(info.st_gid, user);
    target.links = info.st_nlink;
    target.size = info.st_size;
    target.identity = {quint64(info.st_dev), quint64(info.st_ino)};
    if (target.kind != TargetFacts::Kind::Plain)
        return target;
    if (::faccessat(end.folder.get(), end.name.constData(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW)
        != 0)
        target.writeRefusal = errno;
    const std::optional<struct statx> status = statusOf(end.file.get());
    target.mountedOver = status && has(*status, STATX_ATTR_MOUNT_ROOT);
    gatherFlags(end, status, target);
    target.attributes = attributesOf(descriptorName(end.file.get()));
    return target;
}

FolderFacts gatherFolder(const PathEnd &end)
{
    FolderFacts folder;
    folder.writable = ::faccessat(end.folder.get(), ".", W_OK | X_OK, AT_EACCESS) == 0;
    if (const std::optional<struct statx> status = statusOf(end.folder.get()))
        folder.appendOnlyOrImmutable = has(*status, reportedFlags);
    return folder;
}

} // namespace

SaveFacts gatherSaveFacts(const PathEnd &end, qint64 newLength)
{
    SaveFacts facts;
    facts.newLength = newLength;
    facts.sizeLimit = sizeLimit();
    const uid_t user = ::geteuid();
    facts.root = user == 0;
    if (end.file.valid()) {
        facts.target = gatherTarget(end, user);
        if (facts.target->kind == TargetFacts::Kind::Plain)
            facts.folder = gatherFolder(end);
    }
    return facts;
}

} // namespace vorrin
