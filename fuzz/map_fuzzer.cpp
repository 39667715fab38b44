// libFuzzer target for reading Tiled maps: any bytes, read as a map (TMX or TMJ, by their first
// character, as import decides) from memory, with external tilesets looked up among the map
// fixtures; then as an external tileset, from a real file, named by a small fixed map. Aborts
// when a reader holds more than a level's worth of tiles or names more tilesets than allowed,
// or when a map that imports gives anything but 300 cells and a 330-byte level.

#include "files/leveltext.h"
#include "model/levelgrid.h"
#include "scratchfile.h"
#include "tiled/mapbounds.h"
#include "tiled/mapfile.h"
#include "tiled/mapimport.h"
#include "tiled/mapreading.h"

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

using namespace vorrin;

namespace {

[[noreturn]] void violation(const char *what)
{
    std::fprintf(stderr, "map_fuzzer: %s\n", what);
    std::abort();
}

// What the readers build, against the bounds they promise.
void checkBounds(const TiledMap &map)
{
    if (map.tilesets.size() > tilesetLimit)
        violation("a map holds more tilesets than the limit");
    for (const MapLayer &layer : map.tileLayers) {
        if (layer.data.tiles.size() > cellCount)
            violation("a layer holds more tiles than a level has cells");
        if (layer.data.text.size() > layerTextLimit)
            violation("a layer holds more text than the limit");
        const auto tiles = layerTiles(layer.data);
        if (tiles && tiles->size() > cellCount)
            violation("a layer unpacks to more tiles than a level has cells");
    }
}

void checkImport(const MapImport &imported)
{
    const auto *cells = std::get_if<MapCells>(&imported);
    if (!cells)
        return;
    if (cells->codes.size() != cellCount)
        violation("an imported map does not give 300 cells");
    if (cells->filesRead.size() > 1 + tilesetLimit)
        violation("an import read more files than a map may name");
    LevelGrid grid;
    for (int i = 0; i < cellCount; ++i)
        grid.SetNib(cells->codes[i], i);
    if (LevelText(grid).size() != levelTextSize)
        violation("an imported map does not give a 330-byte level");
}

// Per process: with -jobs each worker has its own folder. /dev/shm keeps the writes off disk.
const QByteArray &scratchFolder()
{
    static const QByteArray folder = QByteArray(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp")
        + "/vorrin-map-fuzz-" + QByteArray::number(getpid()) + '/';
    return folder;
}

const NativePath &scratchTileset()
{
    static const NativePath path(scratchFolder() + "fuzz.tileset");
    return path;
}

void writeScratch(const uint8_t *data, size_t size)
{
    if (!writeScratchFile(scratchTileset().bytes.constData(), data, size))
        violation("cannot write the scratch tileset");
}

void removeScratch()
{
    ::unlink(scratchTileset().bytes.constData());
    ::rmdir(scratchFolder().constData());
}

// A level's map whose one tileset is the input; every cell is its first tile.
QByteArray tilesetUser()
{
    QByteArray csv = QByteArray("1,").repeated(cellCount);
    csv.chop(1);
    return "<map width=\"20\" height=\"15\" tilewidth=\"32\" tileheight=\"32\">"
           "<tileset firstgid=\"1\" source=\"fuzz.tileset\"/>"
           "<layer name=\"level\" width=\"20\" height=\"15\"><data encoding=\"csv\">"
        + csv + "</data></layer></map>";
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (::mkdir(scratchFolder().constData(), 0700) != 0 && errno != EEXIST)
        violation("cannot make the scratch folder");
    std::atexit(removeScratch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QByteArray user = tilesetUser();
    static const NativePath fixtures(QByteArray(MAP_FIXTURES "/"));
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    // The readers alone, so their bounds are checked on what they build.
    const bool xml = looksLikeXml(bytes);
    const auto map = xml ? readTmx(bytes) : readTmj(bytes);
    if (map)
        checkBounds(*map);

    // The whole import, from memory, tilesets named by the input looked up among the fixtures.
    checkImport(importMap(bytes, fixtures));

    // As a tileset file that a level's map names.
    writeScratch(data, size);
    checkImport(importMap(user, NativePath(scratchFolder())));
    return 0;
}
