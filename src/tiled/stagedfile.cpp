/*
 * Holds the steps of staging that are the same on every system and leaves the rest to stageBeside,
 * takePlace, giveBack and dropStaged. The calls go in order: stage, publish, then putBack if the
 * export gives up.
 */
#include "tiled/stagedfile.h"

#include "files/plainfile.h"
#include "files/safewrite.h"

namespace vorrin {

std::optional<Failure> StagedFile::stage(const QByteArray &staged)
{
    bytes = staged;
    return stageBeside();
}

std::optional<Failure> StagedFile::publish()
{
    std::optional<Failure> failure;
    if (!saved)
        failure = takePlace();
    // Not an else: takePlace may set `saved` itself and report no failure, which hands the write
    // to the save.
    if (saved)
        failure = save();
    published = !failure;
    return failure;
}

void StagedFile::putBack()
{
    if (!published)
        return;
    published = false;
    if (!saved)
        giveBack();
    else if (oldBytes)
        (void)WriteFileSafely(target, *oldBytes);
}

std::optional<Failure> StagedFile::save()
{
    dropStaged();
    QByteArray old;
    if (!readPlainFile(target, [&old](const char *read, qsizetype size) {
            old.append(read, size);
            return true;
        }))
        oldBytes = old;
    return WriteFileSafely(target, bytes);
}

} // namespace vorrin
