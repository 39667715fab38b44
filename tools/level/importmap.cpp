#include "importmap.h"

#include "arguments.h"
#include "files/levelfile.h"
#include "files/leveltext.h"
#include "model/levelgrid.h"
#include "options.h"
#include "output.h"
#include "tiled/mapimport.h"

namespace vorrin {

int runImport(const Options &options)
{
    const QString &path = options.levels.first();
    if (const auto map = identityOf(path); map && identityOf(options.output) == map)
        return usageError(QStringLiteral("-o '%1' is the map itself").arg(options.output));
    const auto read = importMap(fileNameOf(path));
    if (const auto *trouble = std::get_if<MapTrouble>(&read))
        return fileTrouble(nameOf(trouble->path), trouble->failure);
    if (const auto *refusal = std::get_if<MapRefusal>(&read)) {
        printError(path + QStringLiteral(": refused: ") + refusal->reason);
        return exitRefused;
    }
    const MapCells &cells = std::get<MapCells>(read);
    // Compared by the files themselves, so no other name of a tileset slips through.
    if (const auto output = identityOf(options.output)) {
        for (const NativePath &tileset : cells.filesRead.mid(1)) {
            if (identityOf(nameOf(tileset)) == output)
                return usageError(QStringLiteral("-o '%1' is the map's tileset '%2'")
                                      .arg(options.output, nameOf(tileset)));
        }
    }
    LevelGrid grid;
    for (int i = 0; i < cellCount; ++i)
        grid.SetNib(cells.codes[i], i);
    if (const auto failure = WriteLevelFile(fileNameOf(options.output), LevelText(grid)))
        return fileTrouble(options.output, *failure);
    if (cells.turned > 0)
        printError(QStringLiteral("%1: %2 flipped or rotated in Tiled; a nib has no orientation, "
                                  "so they were read as they are")
                       .arg(path,
                            cells.turned == 1 ? QStringLiteral("1 cell was")
                                              : QStringLiteral("%1 cells were").arg(cells.turned)));
    return exitSuccess;
}

} // namespace vorrin
