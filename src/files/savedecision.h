#pragma once
// Which way a save takes, from the facts alone (savefacts.h); docs/saving.md tells the same to
// the user. The first row that holds decides:
//
//  | facts                                                         | way                     |
//  |---------------------------------------------------------------|-------------------------|
//  | no such name, the size limit below the new length             | refused, EFBIG          |
//  | no such name                                                  | new file                |
//  | a folder                                                      | refused, EISDIR         |
//  | a device, a FIFO, a socket                                    | refused, EINVAL         |
//  | no write permission bit at all (read-only even to root)       | refused, EACCES         |
//  | the size limit below the old or the new length                | refused, EFBIG          |
//  | the system would not let the user write it                    | refused, its number     |
//  | immutable or append-only (chattr +i, +a)                      | refused, EPERM          |
//  | anything a new file cannot carry (InPlaceReason)              | written in place        |
//  | otherwise                                                     | replaced                |
//
// A replacing save carries the old file's group, mode and every attribute it may set again;
// should the new file then not read back as the old one did (newFileFallsShort), the save is
// written in place after all.

#include "files/savefacts.h"

namespace vorrin {

enum class SaveWay { NewFile, Replace, InPlace, Refuse };

// What keeps a save from replacing the file, each a reason to write in place.
enum class InPlaceReason {
    OtherNames,             // hard links: a new file would take one name only
    OtherOwner,             // a new file would be the user's
    GroupNotGivable,        // the user may not give a file the old one's group
    FolderNotWritable,      // no new name can be made, or the old one taken away
    FolderAppendOnly,       // append-only or immutable: a temporary name could not go again
    FolderFlagsUnknown,     // whether it is, could not be told
    MountedOver,            // a name another file is mounted over cannot be renamed over
    InodeFlags,             // chattr flags, which a new file does not get
    InodeFlagsUnknown,      // the old file's could not be told
    AttributeNotSettable,   // one the user may not set again, or could not read
    AttributesUnknown,      // the old file's could not be listed
    NewFileHasFlags,        // the folder gives new files flags the old one lacks
    NewFileAttributesDiffer // the new file's attributes did not read back as the old file's
};

struct SaveDecision {
    SaveWay way = SaveWay::Refuse;
    int refusal = 0;              // the error number, for a refusal
    QList<InPlaceReason> reasons; // for a write in place, every reason that holds

    bool operator==(const SaveDecision &) const = default;
};

SaveDecision decideSave(const SaveFacts &facts);

// Whether a replacing save may carry an attribute of this name onto its new file: those of the
// user's namespace, the ACL (POSIX's, or NFSv4's, which an NFS home lists for every file),
// security labels, and as root the trusted and capability ones.
// Never the integrity hashes (security.ima, security.evm), which the system makes from the
// bytes; nor names of any other namespace.
bool mayBeSetAgain(const QByteArray &name, bool root);

// Why the new file, once carried, cannot stand in for the old one; none when it can.
std::optional<InPlaceReason> newFileFallsShort(const TargetFacts &old, const NewFileFacts &made);

} // namespace vorrin
