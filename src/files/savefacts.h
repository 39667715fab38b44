#pragma once
// What a save looks at before it chooses its way (savedecision.h): plain values, filled by one
// function that makes every call looking at the target and its folder, so that the choice
// itself is made, and tested, without a disk.

#include <QByteArray>
#include <QList>

#include <optional>
#include <utility>

namespace vorrin {

// An extended attribute of the file (an ACL is one, as system.posix_acl_access).
struct SavedAttribute {
    QByteArray name;
    std::optional<QByteArray> value; // none: listed, but it could not be read

    bool operator==(const SavedAttribute &) const = default;
};

// The file's inode flags (chattr's), less those that only say how the file system stores it.
struct InodeFlags {
    bool immutableOrAppendOnly = false;
    bool others = false; // nodump, noatime, sync and the rest
};

struct TargetFacts {
    enum class Kind { Plain, Folder, Other };

    Kind kind = Kind::Plain;
    quint32 mode = 0;  // permission bits, 07777
    quint32 group = 0; // the group's number, given to the new file that replaces this one
    bool ownedByUser = false;
    bool groupGivable = false; // the user may give a file of theirs this group
    quint64 links = 1;
    qint64 size = 0;
    std::pair<quint64, quint64> identity; // device and inode number
    int writeRefusal = 0;            // why the system would not let the user write it, 0: it would
    bool mountedOver = false;        // another file is mounted over its name
    bool fileSystemHasFlags = false; // a new file there may get inode flags of its own
    std::optional<InodeFlags> flags; // none: they could not be told
    std::optional<QList<SavedAttribute>> attributes; // none: they could not be listed
};

struct FolderFacts {
    bool writable = false;                     // names may be added and removed there
    std::optional<bool> appendOnlyOrImmutable; // none: it could not be told
};

struct SaveFacts {
    std::optional<TargetFacts> target; // none: the folder holds no such name
    FolderFacts folder;                // looked at only where the target is there
    qint64 newLength = 0;
    std::optional<qint64> sizeLimit; // the file size limit, none where there is none
    bool root = false;
};

// What the new file of a replacing save turned out to be, once the old file's group, mode and
// attributes were put on it.
struct NewFileFacts {
    std::optional<bool> hasFlags;                    // none: they could not be told
    std::optional<QList<SavedAttribute>> attributes; // none: they could not be listed
};

} // namespace vorrin
