#include "tiled/mapexport.h"

#include "files/safewrite.h"
#include "tiled/exporttarget.h"
#include "tiled/mapfile.h"

#include <cerrno>

namespace vorrin {

namespace {

// Whether the picture must be written: false when it already holds the bytes.
std::variant<bool, ExportRefusal, MapTrouble> pictureToWrite(const ExportFile &picture, bool force)
{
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
    if (!std::get<bool>(write))
        return QList<ExportFile>{map};
    if (auto failure = writeTargetFault(picture.path))
        return MapTrouble{picture.path, *failure};
    return QList<ExportFile>{picture, map};
}

std::optional<MapTrouble> writeExport(const QList<ExportFile> &files)
{
    for (const ExportFile &file : files) {
        if (auto failure = WriteFileSafely(file.path, file.bytes))
            return MapTrouble{file.path, *failure};
    }
    return std::nullopt;
}

} // namespace vorrin
