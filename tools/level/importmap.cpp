#include "importmap.h"

#include "arguments.h"
#include "files/levelfile.h"
#include "files/leveltext.h"
#include "files/plainfile.h"
#include "files/result.h"
#include "model/levelgrid.h"
#include "options.h"
#include "output.h"
#include "standardstreams.h"
#include "tiled/mapfile.h"
#include "tiled/mapimport.h"

namespace vorrin {

namespace {

// The map's bytes, and the folder its tilesets are named from. Standard input (or another
// descriptor the program holds) is read as levels are, and names them from the current
// folder; a map file is read as every map file is.
std::optional<Failure> readMap(const QString &path, QByteArray &bytes, NativePath &folder)
{
    if (namesHeldDescriptor(path))
        return readLevelSource(path, [&bytes](const char *chunk, qsizetype size) {
            bytes.append(chunk, size);
            return true;
        });
    const NativePath file = fileNameOf(path);
    folder = folderOf(file);
    return readMapFile(file, bytes);
}

// A map or tileset that cannot be read. One that is no plain file, or that behaves as a device
// does (a kernel file that never has its bytes ready), is called so.
int mapFileTrouble(const QString &name, const Failure &failure)
{
    if (failure.number != notAPlainFile(false).number)
        return fileTrouble(name, failure);
    printError(name + QStringLiteral(": ") + failure.text()
               + QStringLiteral(" (maps and tilesets are read from plain files, not devices or "
                                "FIFOs)"));
    return exitTrouble;
}

// --format: a map of the other format is refused rather than read as it is.
Result<void> formatFits(const QByteArray &bytes, const QString &format)
{
    if (format.isEmpty() || looksLikeXml(bytes) == (format == QStringLiteral("tmx")))
        return {};
    return looksLikeXml(bytes) ? QStringLiteral("not a TMJ map (--format tmj): it is XML")
                               : QStringLiteral("not a TMX map (--format tmx): it is not XML");
}

} // namespace

int runImport(const Options &options)
{
    const QString &path = options.levels.first();
    const QString shownPath = sourceName(path);
    if (const auto map = sourceIdentity(path); map && targetIdentity(options.output) == map)
        return usageError(QStringLiteral("-o '%1' is the map itself").arg(options.output));
    QByteArray bytes;
    NativePath folder{QByteArray()};
    if (const auto failure = readMap(path, bytes, folder))
        return mapFileTrouble(shownPath, *failure);
    const auto refused = [&shownPath](const QString &reason) {
        printError(shownPath + QStringLiteral(": refused: ") + reason);
        return exitRefused;
    };
    if (const auto fits = formatFits(bytes, options.format); !fits)
        return refused(fits.error());
    const auto read = importMap(bytes, folder);
    if (const auto *trouble = std::get_if<MapTrouble>(&read))
        return mapFileTrouble(nameOf(trouble->path), trouble->failure);
    if (const auto *refusal = std::get_if<MapRefusal>(&read))
        return refused(refusal->reason);
    const MapCells &cells = std::get<MapCells>(read);
    // Compared by the files themselves, so no other name of a tileset slips through.
    if (const auto output = targetIdentity(options.output)) {
        for (const NativePath &tileset : cells.filesRead) {
            if (identityOf(nameOf(tileset)) == output)
                return usageError(QStringLiteral("-o '%1' is the map's tileset '%2'")
                                      .arg(options.output, nameOf(tileset)));
        }
    }
    LevelGrid grid;
    for (int i = 0; i < cellCount; ++i)
        grid.SetNib(cells.codes[i], i);
    if (isStandardStream(options.output))
        printBytes(LevelText(grid));
    else if (const auto failure = WriteLevelFile(fileNameOf(options.output), LevelText(grid)))
        return fileTrouble(options.output, *failure);
    if (cells.turned > 0)
        printError(QStringLiteral("%1: %2 flipped or rotated in Tiled; a nib has no orientation, "
                                  "so they were read as they are")
                       .arg(shownPath,
                            cells.turned == 1 ? QStringLiteral("1 cell was")
                                              : QStringLiteral("%1 cells were").arg(cells.turned)));
    return exitSuccess;
}

} // namespace vorrin
