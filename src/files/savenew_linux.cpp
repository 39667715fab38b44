// Saving where the folder holds no such name: a new file, named only once it is complete.

#include "files/saveways_linux.h"

#include "files/fileio_unix.h"
#include "files/newfile_linux.h"

namespace vorrin {

std::optional<Failure> saveNewFile(const PathEnd &end, const QByteArray &text)
{
    const Descriptor listed = openFolder(end.folder.get());
    // A new name in the folder is the moment to tidy it: an overwrite, the common save, spends
    // no round trips on a listing.
    removeLeftovers(listed.get());
    NewFile file(end.folder.get());
    if (auto failure = file.create(0666))
        return failure;
    if (auto failure = writeAll(file.get(), text))
        return failure;
    if (auto failure = flush(file.get()))
        return failure;
    if (auto failure = file.publishAsNew(end.name))
        return failure;
    flushName(listed);
    return std::nullopt;
}

} // namespace vorrin
