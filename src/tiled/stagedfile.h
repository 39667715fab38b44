#pragma once
// One file of an export, made whole before any file of the export changes, so that the map and
// its picture are published both or neither. Its new bytes are first written and flushed to a
// private file beside the target: a full disk or the file size limit fails there, with every
// target as it was. Publishing then puts the new file in the target's place, keeping the old
// file aside until the export is done, so that it can be put back exactly as it was.
//
// A new file takes the target's place only where it keeps what the target was: the target is
// missing, or it has one name and the new file has its owner, group, mode, extended attributes
// (its ACL among them) and inode flags. Any other target is written by the level file's save,
// which keeps all of that, after the others; it is put back by saving its old bytes again.
// Written for each system.

#include "files/failure.h"
#include "files/nativepath.h"

#include <QByteArray>

#include <memory>
#include <optional>

namespace vorrin {

class StagedFile
{
public:
    explicit StagedFile(NativePath target);
    // Removes what is left beside the target: the new file where it never took the target's
    // place or was put back, the old one where the new one took its place.
    ~StagedFile();
    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;

    // Writes the bytes to the private file, complete and flushed. The target is not changed.
    std::optional<Failure> stage(const QByteArray &bytes);
    // Whether publishing writes the target through the save rather than by putting the new file
    // in its place: such files are published after the others.
    bool savedInPlace() const { return saved; }
    // Gives the target the staged bytes.
    std::optional<Failure> publish();
    // Makes the target what it was before publish. A failure here is not reported: the failure
    // that made the export give up is the one the user needs to see.
    void putBack();

private:
    // Written for each system: the new file beside the target, and how it takes the target's
    // place. Each sets `saved` where the save is to write the target instead.
    struct Files;
    std::optional<Failure> stageBeside();
    std::optional<Failure> takePlace();
    void giveBack();
    // Removes the staged file: it only showed that the bytes fit, and makes room for the save.
    void dropStaged();

    std::optional<Failure> save();

    NativePath target;
    QByteArray bytes;
    std::optional<QByteArray> oldBytes; // what putting back a saved target writes
    bool saved = false;
    bool published = false;
    std::unique_ptr<Files> files;
};

} // namespace vorrin
