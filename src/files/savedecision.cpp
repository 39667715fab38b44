/*
 * Chooses between refusing, creating, replacing and writing in place by testing gathered values,
 * with no system call of its own. decideSave asks refusal first, then inPlaceReasons, and replaces
 * only when both find nothing. newFileFallsShort is a second check, for once the replacement
 * exists and carries the old file's attributes. mayBeSetAgain settles which attributes can be
 * carried at all.
 */
#include "files/savedecision.h"

#include <algorithm>
#include <cerrno>

namespace vorrin {

namespace {

bool pastLimit(const SaveFacts &facts, qint64 length)
{
    // A length equal to the limit still fits: with a limit of 100, 100 passes and 101 does not.
    return facts.sizeLimit && length > *facts.sizeLimit;
}

// The first refusal that holds for an existing file, 0 for none.
int refusal(const SaveFacts &facts, const TargetFacts &target)
{
    if (target.kind == TargetFacts::Kind::Folder)
        return EISDIR;
    if (target.kind == TargetFacts::Kind::Other)
        return EINVAL;
    // Tested apart from writeRefusal, because root passes the system's access check even on a file
    // of mode 0444.
    if ((target.mode & 0222) == 0)
        return EACCES;
    // Putting old bytes back writes them again, so the old length counts too.
    if (pastLimit(facts, std::max(target.size, facts.newLength)))
        return EFBIG;
    if (target.writeRefusal != 0)
        return target.writeRefusal;
    // Flags that could not be told refuse nothing here; inPlaceReasons turns them into a write in
    // place.
    if (target.flags && target.flags->immutableOrAppendOnly)
        return EPERM;
    return 0;
}

QList<InPlaceReason> inPlaceReasons(const SaveFacts &facts, const TargetFacts &target)
{
    QList<InPlaceReason> reasons;
    const auto because = [&reasons](bool holds, InPlaceReason reason) {
        if (holds)
            reasons.append(reason);
    };
    because(target.links != 1, InPlaceReason::OtherNames);
    because(!target.ownedByUser, InPlaceReason::OtherOwner);
    because(!target.groupGivable, InPlaceReason::GroupNotGivable);
    because(!facts.folder.writable, InPlaceReason::FolderNotWritable);
    // An unknown state counts as false here, so that the next line alone reports it.
    because(facts.folder.appendOnlyOrImmutable.value_or(false), InPlaceReason::FolderAppendOnly);
    because(!facts.folder.appendOnlyOrImmutable, InPlaceReason::FolderFlagsUnknown);
    because(target.mountedOver, InPlaceReason::MountedOver);
    because(target.flags && target.flags->others, InPlaceReason::InodeFlags);
    because(!target.flags, InPlaceReason::InodeFlagsUnknown);
    if (!target.attributes) {
        reasons.append(InPlaceReason::AttributesUnknown);
    } else {
        const bool root = facts.root;
        // One attribute is enough: an unreadable value, or a name such as security.ima, rules out
        // replacing even if the others could be carried.
        because(std::any_of(target.attributes->begin(), target.attributes->end(),
                            [root](const SavedAttribute &attribute) {
                                return !attribute.value || !mayBeSetAgain(attribute.name, root);
                            }),
                InPlaceReason::AttributeNotSettable);
    }
    return reasons;
}

// Works on its own copy, so two lists compare equal whatever order their names were listed in.
QList<SavedAttribute> byName(QList<SavedAttribute> attributes)
{
    std::sort(attributes.begin(), attributes.end(),
              [](const SavedAttribute &a, const SavedAttribute &b) { return a.name < b.name; });
    return attributes;
}

} // namespace

SaveDecision decideSave(const SaveFacts &facts)
{
    if (!facts.target) {
        if (pastLimit(facts, facts.newLength))
            return {SaveWay::Refuse, EFBIG, {}};
        return {SaveWay::NewFile, 0, {}};
    }
    if (const int number = refusal(facts, *facts.target))
        return {SaveWay::Refuse, number, {}};
    QList<InPlaceReason> reasons = inPlaceReasons(facts, *facts.target);
    if (!reasons.isEmpty())
        return {SaveWay::InPlace, 0, reasons};
    return {SaveWay::Replace, 0, {}};
}

bool mayBeSetAgain(const QByteArray &name, bool root)
{
    if (name.startsWith("user.") || name == "system.posix_acl_access" || name == "system.nfs4_acl")
        return true;
    if (name == "security.ima" || name == "security.evm")
        return false;
    // Must come before the general security. test, which would otherwise accept
    // security.capability without root.
    if (name == "security.capability" || name.startsWith("trusted."))
        return root;
    return name.startsWith("security.");
}

std::optional<InPlaceReason> newFileFallsShort(const TargetFacts &old, const NewFileFacts &made)
{
    if (made.hasFlags.value_or(true))
        return InPlaceReason::NewFileHasFlags;
    // Two lists that are both unknown do not count as a match. Values are compared as well as
    // names, so one changed label is enough.
    if (!made.attributes || !old.attributes || byName(*made.attributes) != byName(*old.attributes))
        return InPlaceReason::NewFileAttributesDiffer;
    return std::nullopt;
}

} // namespace vorrin
