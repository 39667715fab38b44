#pragma once
// A file's attributes: its extended attributes, listed and read whole through a descriptor open
// for reading or writing, or through a name (for a descriptor opened with O_PATH, its
// /proc/self/fd name, which reaches the very file without opening it); and its inode flags.

#include "files/savefacts.h"

namespace vorrin {

// Every attribute with its value (none where that could not be read). An empty list where the
// file system keeps no attributes; none where they could not be listed.
std::optional<QList<SavedAttribute>> attributesOf(int descriptor);
std::optional<QList<SavedAttribute>> attributesOf(const QByteArray &name);

// chattr's flags of an open file, less those that only tell how the file system stores it:
// 0 where the file system keeps none, none where they could not be read.
std::optional<int> inodeFlags(int descriptor);

// The name under /proc that reaches an open descriptor's file.
QByteArray descriptorName(int descriptor);

} // namespace vorrin
