// Staging on Linux. The target's folder is found as the save finds it, one name at a time, and
// every step after that is relative to it. A new file for a missing target is unnamed while it
// is written, where the file system can, and takes the target's name by a link, which never
// replaces a file. A new file for an existing target trades names with it in one step
// (renameat2's RENAME_EXCHANGE): the old file then keeps the private name until the export is
// done, and trading back puts it back as it was. Where the file system cannot trade names, the
// save writes the target.

#include "tiled/stagedfile.h"

#include "files/attributes_linux.h"
#include "files/descriptor.h"
#include "files/fileio_unix.h"
#include "files/newfile_linux.h"
#include "files/pathwalk_unix.h"
#include "files/plainfile.h"

#include <QMap>

#include <cerrno>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorrin {

namespace {

// How the staged bytes reach the target.
enum class Way {
    NewName,  // the target is missing: the new file takes its name
    Exchange, // the new file and the target trade names
    Save,     // the save writes the target
};

// Whether names can be traded in the folder and a private name removed again: this user may
// write it, and it has no append-only or immutable flag. What cannot be told counts as no.
bool folderTakesNames(int folder, int listed)
{
    if (listed < 0 || ::faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) != 0)
        return false;
    const std::optional<int> flags = inodeFlags(listed);
    return flags && (*flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) == 0;
}

// What a new file must share with the old one to take its place.
struct Kept {
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    int flags = 0;
    QMap<QByteArray, QByteArray> attributes; // extended attributes, the ACL among them

    bool operator==(const Kept &) const = default;
};

// Nothing where any of it cannot be read: such a file is not known to be the same.
std::optional<Kept> keptOf(int descriptor)
{
    struct stat info;
    if (::fstat(descriptor, &info) != 0)
        return std::nullopt;
    const std::optional<int> flags = inodeFlags(descriptor);
    if (!flags)
        return std::nullopt;
    const std::optional<QList<SavedAttribute>> attributes = attributesOf(descriptor);
    if (!attributes)
        return std::nullopt;
    Kept kept{info.st_uid, info.st_gid, mode_t(info.st_mode & 07777), *flags, {}};
    for (const SavedAttribute &attribute : *attributes) {
        if (!attribute.value)
            return std::nullopt;
        kept.attributes.insert(attribute.name, *attribute.value);
    }
    return kept;
}

// What decides the way for a target.
struct Facts {
    bool there = false;           // the target exists
    nlink_t links = 0;            // its names
    bool folderTakesNames = true; // folderTakesNames()
    std::optional<Kept> old;      // what the target is, where that could be read
    std::optional<Kept> made;     // what the new file is, given the target's group and mode
};

Way wayFor(const Facts &facts)
{
    if (!facts.there)
        return Way::NewName;
    if (facts.folderTakesNames && facts.links == 1 && facts.old && facts.made
        && *facts.old == *facts.made)
        return Way::Exchange;
    return Way::Save;
}

} // namespace

struct StagedFile::Files {
    // Makes the new file, as the save makes its own: unnamed where it can be, for a missing
    // target; for an existing one under the save's temporary name, which the save's clean-up
    // knows where a killed export left it behind.
    std::optional<Failure> create(bool there, mode_t mode)
    {
        made.emplace(folder.get());
        return there ? made->createNamed(mode) : made->create(mode);
    }

    // What the old file is, where it is still the file that was found.
    std::optional<Kept> oldKept(const struct stat &found) const
    {
        const Descriptor old(::openat(folder.get(), name.constData(),
                                      O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat info;
        if (!old.valid() || ::fstat(old.get(), &info) != 0 || info.st_dev != found.st_dev
            || info.st_ino != found.st_ino)
            return std::nullopt;
        return keptOf(old.get());
    }

    // Takes the new file's name away again, where it is still the new file's.
    void takeName() const
    {
        struct stat file;
        struct stat there;
        if (::fstat(made->get(), &file) == 0
            && ::fstatat(folder.get(), name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0
            && file.st_dev == there.st_dev && file.st_ino == there.st_ino
            && ::unlinkat(folder.get(), name.constData(), 0) == 0)
            flushName(listed);
    }

    Descriptor folder; // found as the save finds it, O_PATH
    Descriptor listed; // the same folder open for reading: its flags, its flush
    QByteArray name;   // the target's own name in its folder
    // The new file, with the private name beside the target while it has one. Held after the
    // folder, so that it goes first.
    std::optional<NewFile> made;
    bool exchanges = false; // the new file trades names with the target, else takes its name
};

StagedFile::StagedFile(NativePath target)
    : target(std::move(target)), files(std::make_unique<Files>())
{
}

StagedFile::~StagedFile() = default;

std::optional<Failure> StagedFile::stageBeside()
{
    Files &f = *files;
    auto found = findPath(target.bytes);
    if (const auto *failure = std::get_if<Failure>(&found))
        return *failure;
    PathEnd &end = std::get<PathEnd>(found);
    f.folder = std::move(end.folder);
    f.name = end.name;
    f.listed = openFolder(f.folder.get());
    Facts facts{end.file.valid(), end.info.st_nlink, true, {}, {}};
    if (facts.there) {
        if (!S_ISREG(end.info.st_mode))
            return notAPlainFile(S_ISDIR(end.info.st_mode));
        facts.folderTakesNames = folderTakesNames(f.folder.get(), f.listed.get());
        // A folder that takes no new name may still hold a file that may be written: the save
        // writes that one in place, and nothing is made beside it.
        if (!facts.folderTakesNames) {
            saved = true;
            return std::nullopt;
        }
    }
    // Private until it takes the target's place, and then the target's own mode; a file made
    // anew is made as any program makes one.
    if (auto failure = f.create(facts.there, facts.there ? 0600 : 0666))
        return failure;
    if (facts.there) {
        facts.old = f.oldKept(end.info);
        // Group first: a change of group clears the set-group-ID bit.
        if (facts.old && ::fchown(f.made->get(), uid_t(-1), facts.old->group) == 0
            && ::fchmod(f.made->get(), facts.old->mode) == 0)
            facts.made = keptOf(f.made->get());
    }
    const Way way = wayFor(facts);
    f.exchanges = way == Way::Exchange;
    saved = way == Way::Save;
    if (auto failure = writeAll(f.made->get(), bytes))
        return failure;
    if (::fsync(f.made->get()) != 0)
        return Failure::fromErrno(errno);
    return std::nullopt;
}

std::optional<Failure> StagedFile::takePlace()
{
    Files &f = *files;
    auto failure = f.exchanges ? f.made->exchangeWith(f.name) : f.made->publishAsNew(f.name);
    // A file system that cannot trade names.
    if (f.exchanges && failure && failure->number == EINVAL) {
        saved = true;
        return std::nullopt;
    }
    if (!failure)
        flushName(f.listed);
    return failure;
}

void StagedFile::giveBack()
{
    Files &f = *files;
    if (!f.exchanges)
        f.takeName();
    else if (!f.made->exchangeWith(f.name))
        flushName(f.listed);
}

void StagedFile::dropStaged()
{
    files->made.reset();
}

} // namespace vorrin
