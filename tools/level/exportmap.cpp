/*
 * Turns one level file into a Tiled map and the tileset picture that goes with it. runExport
 * checks the file names first, then reads the level into a grid, builds the map from it, checks
 * the codes, plans both files and only then writes them. Each step returns at once on failure: bad
 * names as a usage error, a level or picture that is refused as exitRefused, and a level that
 * cannot be read as exitTrouble.
 */
#include "exportmap.h"

#include "arguments.h"
#include "files/leveltext.h"
#include "files/result.h"
#include "levelimage.h"
#include "options.h"
#include "output.h"
#include "standardstreams.h"
#include "tiled/exportedmap.h"
#include "tiled/mapexport.h"
#include "tiled/mapfile.h"
#include "tiled/tiledmap.h"

namespace vorrin {

namespace {

// A code the map format cannot carry, or the import would refuse, breaks the round trip.
Result<void> codesFit(const ExportedMap &map, MapFormat format)
{
    for (const ExportTile &tile : map.tiles) {
        // Unsigned, so that a code from 0x80 up cannot come out negative and pass for a control
        // character below 0x20.
        const uchar byte = uchar(tile.code);
        if (const auto code = codeByte(codeText(tile.code)); !code)
            return QStringLiteral("a cell holds the code %1, which %2")
                .arg(shownCode(codeText(tile.code)), code.error());
        // XML 1.0 has no way to write these control characters, not even escaped.
        if (format == MapFormat::Tmx && byte < 0x20 && byte != '\t')
            return QStringLiteral("a cell holds the code %1, a control character that a TMX map "
                                  "cannot hold; export to a .tmj map")
                .arg(shownCode(codeText(tile.code)));
    }
    return {};
}

} // namespace

int runExport(const Options &options)
{
    // parseOptions lets exactly one level through for export, so first() is valid and no file is
    // silently dropped.
    const QString &level = options.levels.first();
    const auto format = mapFormatOf(options.output);
    if (!format)
        return usageError(QStringLiteral("-o '%1': a map's name ends in .tmx (XML) or .tmj (JSON)")
                              .arg(options.output));
    // Named after the map, beside it; built from the name as given, so it keeps its bytes.
    const QString imagePath = options.output.left(options.output.lastIndexOf(QLatin1Char('.')))
        + QStringLiteral("-nibs.png");
    // The map gets the picture's name without its folder part, since the two files lie side by
    // side.
    const QString imageName = imagePath.mid(folderOf(imagePath).size());
    const auto levelFile = sourceIdentity(level);
    for (const QString &target : {options.output, imagePath}) {
        // Compared by identity rather than by name, so another spelling of the level's path is
        // caught too. With no identity for the level there is nothing to compare.
        if (levelFile && identityOf(target) == levelFile)
            return usageError(QStringLiteral("'%1' would be written over the level").arg(target));
    }

    LevelGrid grid;
    // The level is read over this, so rows the file does not fill keep what ResetLevel put there.
    grid.ResetLevel();
    if (const auto failure = readLevelSource(level, grid)) {
        printError(sourceFailure(level, *failure));
        return exitTrouble;
    }
    const ExportedMap map = exportedMap(grid, imageName);
    if (const auto fits = codesFit(map, *format); !fits) {
        printError(level + QStringLiteral(": refused: ") + fits.error());
        return exitRefused;
    }
    const auto plan
        = plannedExport({fileNameOf(options.output),
                         *format == MapFormat::Tmx ? tmxText(map) : tmjText(map)},
                        {fileNameOf(imagePath), pngBytes(tilesetImage(map))}, options.force);
    // The plan is a refusal, a trouble or the list of files; the first two must be ruled out
    // before the std::get below, which throws on anything but the list.
    if (const auto *refusal = std::get_if<ExportRefusal>(&plan)) {
        printError(nameOf(refusal->path) + QStringLiteral(": refused: ") + refusal->reason);
        return exitRefused;
    }
    if (const auto *trouble = std::get_if<MapTrouble>(&plan))
        return fileTrouble(nameOf(trouble->path), trouble->failure);
    if (const auto trouble = writeExport(std::get<QList<ExportFile>>(plan)))
        return fileTrouble(nameOf(trouble->path), trouble->failure);
    return exitSuccess;
}

} // namespace vorrin
