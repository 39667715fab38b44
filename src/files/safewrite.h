#pragma once
// Writing a file safely: a level, a picture, a map. A failed write leaves the file on disk
// exactly as it was, and a successful one keeps what the file was: its owner, permissions,
// other names (hard links), ACL, extended attributes and inode flags. Where a new file renamed
// over the old one can carry all of that, the new bytes replace the file in one step;
// everywhere else they are written in place, and every old byte is put back should that fail.
// docs/saving.md says which files take which way.

#include "files/failure.h"
#include "files/nativepath.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace vorrin {

// Refuses a target that is a folder or any other non-plain file, a file without any write
// permission (whoever we run as) or that this user may not write, and a file size limit below
// the old or the new length, all before anything changes. A symbolic link is written through
// to the file it names, by the system's rules for following links, with the protection of
// links in shared sticky folders always on.
std::optional<Failure> WriteFileSafely(const QString &path, const QByteArray &bytes);
std::optional<Failure> WriteFileSafely(const NativePath &path, const QByteArray &bytes);

// A write past the file size limit must fail with "27: File too large", not end the program
// and the unsaved level with it: the kernel's SIGXFSZ is ignored from here on. A program that
// writes files calls this once, before its first write.
void ignoreFileSizeSignal();

} // namespace vorrin
