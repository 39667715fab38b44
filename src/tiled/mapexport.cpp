/*
 * Works in two steps: plannedExport checks both names and lists the files to write, and
 * writeExport then stages and publishes that list. The second step repeats none of the first one's
 * checks on links or on replacing a picture, so it must be given a list that passed them. The list
 * puts the picture before the map, an order that publishing keeps unless the two are saved in
 * different ways.
 */
#include "tiled/mapexport.h"

#include "tiled/exporttarget.h"
#include "tiled/mapfile.h"
#include "tiled/stagedfile.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

namespace vorrin {

namespace {

// Whether the picture must be written: false when it already holds the bytes.
std::variant<bool, ExportRefusal, MapTrouble> pictureToWrite(const ExportFile &picture, bool force)
{
    // Asked before reading, which could follow the link and find matching bytes behind it; force
    // does not lift this refusal.
    if (isSymbolicLink(picture.path))
        return ExportRefusal{picture.path,
                             QStringLiteral("a symbolic link is in the place of the map's tileset "
                                            "picture, and export does not write through it; "
                                            "remove it, or export the map under another name")};
    QByteArray old;
    const auto failure = readMapFile(picture.path, old);
    if (!failure && old == picture.bytes)
        return false;
    if (failure && failure->isMissing())
        return true;
    // A picture larger than the reader takes differs from ours, which is a few kilobytes.
    if (failure && failure->number != Failure::fromErrno(EFBIG).number)
        return MapTrouble{picture.path, *failure};
    if (!force)
        return ExportRefusal{picture.path,
                             QStringLiteral("the file exists and is not the tileset picture this "
                                            "map needs; export leaves it as it is unless given "
                                            "--force to replace it")};
    return true;
}

} // namespace

ExportPlan plannedExport(const ExportFile &map, const ExportFile &picture, bool force)
{
    if (auto failure = writeTargetFault(map.path))
        return MapTrouble{map.path, *failure};
    const auto write = pictureToWrite(picture, force);
    if (const auto *refusal = std::get_if<ExportRefusal>(&write))
        return *refusal;
    if (const auto *trouble = std::get_if<MapTrouble>(&write))
        return *trouble;
    // The picture's write check comes after this return, so a read-only picture that already holds
    // the right bytes does not stop the map.
    if (!std::get<bool>(write))
        return QList<ExportFile>{map};
    if (auto failure = writeTargetFault(picture.path))
        return MapTrouble{picture.path, *failure};
    return QList<ExportFile>{picture, map};
}

std::optional<MapTrouble> writeExport(const QList<ExportFile> &files)
{
    std::vector<std::pair<const ExportFile *, std::unique_ptr<StagedFile>>> staged;
    for (const ExportFile &file : files) {
        auto one = std::make_unique<StagedFile>(file.path);
        // Nothing is published until this loop ends, so a failure here has nothing to put back.
        if (auto failure = one->stage(file.bytes))
            return MapTrouble{file.path, *failure};
        staged.emplace_back(&file, std::move(one));
    }
    // Putting back what the save wrote writes again, which may fail: those go last.
    std::stable_partition(staged.begin(), staged.end(),
                          [](const auto &one) { return !one.second->savedInPlace(); });
    // Starting at the failed file and stepping back before each call leaves that file out and
    // undoes the newest first: if the second fails, only the first is put back, and if the first
    // fails, none is.
    for (auto failed = staged.begin(); failed != staged.end(); ++failed) {
        if (auto failure = failed->second->publish()) {
            for (auto published = failed; published != staged.begin();)
                (--published)->second->putBack();
            return MapTrouble{failed->first->path, *failure};
        }
    }
    return std::nullopt;
}

} // namespace vorrin
