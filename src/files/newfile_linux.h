#pragma once
// The new file of a save that makes one (a new level, or one replacing the old file), or of an
// export's staging: nothing under the target's name until it is complete and flushed. Unnamed
// where the file system can (O_TMPFILE: nothing is left behind even by a killed save), else
// under a temporary name, ".vorrin-<process id>-<random>.tmp", that is removed again unless the
// file takes the target's place. The name is short whatever the target's, so it always fits the
// name limit, and it names the process that may still need it.

#include "files/descriptor.h"
#include "files/failure.h"

#include <QByteArray>

#include <optional>

#include <sys/types.h>

namespace vorrin {

class NewFile
{
public:
    explicit NewFile(int folder) : folder(folder) { }
    ~NewFile();
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;

    std::optional<Failure> create(mode_t mode);
    // Under a temporary name even where the file could be unnamed: one that is to trade names
    // with the target needs a name to trade.
    std::optional<Failure> createNamed(mode_t mode);
    int get() const { return descriptor.get(); }

    // Gives the complete, flushed file the target's name where that name is still free.
    std::optional<Failure> publishAsNew(const QByteArray &target);
    // Puts the complete, flushed file in the old file's place, in one step.
    std::optional<Failure> publishOver(const QByteArray &target);
    // Trades names with the target in one step (renameat2's RENAME_EXCHANGE), and trades back
    // when made again. The temporary name, and its removal, go with the trade: after one it is
    // the old file's. EINVAL where the file system cannot trade names.
    std::optional<Failure> exchangeWith(const QByteArray &target) const;

private:
    std::optional<Failure> link(const QByteArray &linked);
    std::optional<Failure> named();

    int folder;
    Descriptor descriptor;
    QByteArray name; // empty while unnamed, and once in place
};

// A save killed while its new file had a temporary name leaves that name behind. This removes
// the leftovers of the user's own saves in `listed` (the folder, opened for reading) whose
// process has ended. A folder that cannot be listed is left as it is.
void removeLeftovers(int listed);

// The folder opened for reading, so that it can be listed and flushed.
Descriptor openFolder(int folder);

// Flushes the folder once the file has its name, which makes the name itself durable. The
// level is in place already, so a failure here is not reported.
void flushName(const Descriptor &listed);

} // namespace vorrin
