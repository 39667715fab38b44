#pragma once
// The new file of a save, or of an export's staging, beside its target under a fresh name,
// ".vorrin-<random>.tmp", until it takes the target's place; removed if it never does. A probe
// is made the same way, to ask the folder.

#include "files/failure.h"
#include "files/result.h"
#include "files/win32.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace vorrin {

class NewFile
{
public:
    explicit NewFile(const QString &target) : target(target) { }
    ~NewFile() { remove(); }
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;

    // Made for writing, each write through to the disk.
    std::optional<Failure> create();

    // Makes the new file and closes it at once, the system deleting it as it closes. Deleting
    // needs DELETE access, which moving the real one into place needs as well.
    std::optional<Failure> probe();

    // Writes the bytes, flushes them and closes the file.
    std::optional<Failure> write(const QByteArray &text);

    // Gives a new file the target's name. Never over a file that appeared meanwhile.
    std::optional<Failure> moveIn();

    // Puts the new file in the existing target's place, with the target's attributes (which
    // ReplaceFileW leaves to the file system). `untouched` tells whether the target is as it
    // was after a failure.
    std::optional<Failure> replaceTarget(DWORD attributes, bool &untouched);

    // Puts the new file in the existing target's place as replaceTarget does, the old file
    // taking a fresh name beside it: that name, from where moving the old file back puts it back
    // as it was. After a failure the target is as it was.
    Result<QString, Failure> replaceKeeping(DWORD attributes);

    // Closes the new file and deletes it, unless it is in the target's place.
    void remove();

private:
    std::optional<Failure> create(DWORD access, DWORD flags);
    std::optional<Failure> takeAttributes(DWORD attributes) const;
    QString freshName() const;
    QString folderPrefix() const;

    QString target;
    QString name; // empty once in place
    Handle handle{INVALID_HANDLE_VALUE};
};

// Whether the folder takes no new file, or no replacement: a file that may still be written
// itself is then written in place.
bool folderRefused(const Failure &failure);

} // namespace vorrin
