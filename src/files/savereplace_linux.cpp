// Replacing a file: a new file that carries the old one's group, mode, ACL and every other
// attribute the user may set again, checked to read back as the old file's, then renamed over
// it in one step. A reader sees the old level or the new one, never a mix.

#include "files/saveways_linux.h"

#include "files/attributes_linux.h"
#include "files/fileio_unix.h"
#include "files/newfile_linux.h"

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace vorrin {

namespace {

bool named(const QList<SavedAttribute> &attributes, const QByteArray &name)
{
    return std::any_of(attributes.begin(), attributes.end(),
                       [&name](const SavedAttribute &a) { return a.name == name; });
}

// Makes the new file's attributes the old file's: those it was given on creation (a folder's
// default ACL, a security label) go or are set over, the old file's are set. A call that fails
// leaves its attribute as it was, which the reading back then shows.
std::optional<QList<SavedAttribute>> carryAttributes(int made, const QList<SavedAttribute> &wanted)
{
    const std::optional<QList<SavedAttribute>> given = attributesOf(made);
    if (!given)
        return std::nullopt;
    bool changed = false;
    for (const SavedAttribute &attribute : *given) {
        if (!named(wanted, attribute.name)) {
            ::fremovexattr(made, attribute.name.constData());
            changed = true;
        }
    }
    for (const SavedAttribute &attribute : wanted) {
        if (!given->contains(attribute)) {
            ::fsetxattr(made, attribute.name.constData(), attribute.value->constData(),
                        size_t(attribute.value->size()), 0);
            changed = true;
        }
    }
    return changed ? attributesOf(made) : given;
}

// Puts the old file's group, attributes and mode on the new file, of group `given`, once its
// bytes are written (a write takes away set-user-ID bits and file capabilities), and tells
// what it then is.
std::optional<Failure> carry(int made, gid_t given, const TargetFacts &old, NewFileFacts &facts)
{
    // Group first: a change of group clears the set-group-ID bit.
    if (given != old.group && ::fchown(made, uid_t(-1), gid_t(old.group)) != 0)
        return Failure::fromErrno(errno);
    facts.attributes = carryAttributes(made, *old.attributes);
    // The mode after the ACL: it sets the ACL's mask to what the old file's mode says, which is
    // the old ACL's mask.
    if (::fchmod(made, mode_t(old.mode)) != 0)
        return Failure::fromErrno(errno);
    facts.hasFlags = false;
    if (old.fileSystemHasFlags) {
        const std::optional<int> flags = inodeFlags(made);
        facts.hasFlags = flags ? std::make_optional(*flags != 0) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace

Replaced replaceFile(const PathEnd &end, const TargetFacts &old, const QByteArray &text)
{
    NewFile file(end.folder.get());
    if (auto failure = file.create(0600))
        return {std::nullopt, failure};
    // Its group is told before the write, while the status the creation gave is fresh.
    struct stat info;
    if (::fstat(file.get(), &info) != 0)
        return {std::nullopt, Failure::fromErrno(errno)};
    if (auto failure = writeAll(file.get(), text))
        return {std::nullopt, failure};
    NewFileFacts made;
    if (auto failure = carry(file.get(), info.st_gid, old, made))
        return {std::nullopt, failure};
    if (const std::optional<InPlaceReason> lacking = newFileFallsShort(old, made))
        return {lacking, std::nullopt};
    if (auto failure = flush(file.get()))
        return {std::nullopt, failure};
    if (auto failure = file.publishOver(end.name)) {
        // A file mounted over its name cannot be renamed over.
        if (failure->number == EBUSY || failure->number == EXDEV)
            return {InPlaceReason::MountedOver, std::nullopt};
        return {std::nullopt, failure};
    }
    flushName(openFolder(end.folder.get()));
    return {};
}

} // namespace vorrin
