// The Tiled map library in process: small maps, each a hostile or odd input, and exactly what
// import makes of it; export's checks before it writes a byte.

#include "failedcalls.h"
#include "filebytes.h"
#include "files/safewrite.h"
#include "inchild.h"
#include "model/levelgrid.h"
#include "model/nibtable.h"
#include "tiled/mapexport.h"
#include "tiled/mapimport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>

using namespace vorrin;

using Files = QMap<QString, QByteArray>; // file name in the test's folder: its bytes
// Lets a whole set of files be a column in the data tables and be fetched by QFETCH. The alias
// also keeps the map type's comma out of the macro's argument list.
Q_DECLARE_METATYPE(Files)

namespace {

// FIXTURES is a string literal from the build, joined to "/map/" at compile time. The value ends
// in a slash, so file names are appended directly.
const QString maps = QStringLiteral(FIXTURES "/map/");

// The fixtures' level: expected.txt without its line ends.
QByteArray fixtureCodes()
{
    // The line ends are removed as CR LF pairs, so the file must keep that form; a lone LF would
    // stay among the codes.
    QByteArray codes = fixtureBytes(maps + QStringLiteral("expected.txt"));
    codes.replace("\r\n", "");
    return codes;
}

// The nibs in table order, each tile with its code.
QByteArray nibTileset(const QByteArray &name = "nibs")
{
    // With firstgid 1, tile id i is number i + 1 in a layer. The count of 15 is written out here
    // and has to agree with the nib table.
    QByteArray text = "<tileset firstgid=\"1\" name=\"" + name
        + "\" tilewidth=\"32\" tileheight=\"32\" tilecount=\"15\" columns=\"15\">\n";
    for (int i = 0; i < int(nibTable.size()); ++i)
        text += QByteArray("<tile id=\"%1\"><properties><property name=\"code\" value=\"%2\"/>"
                           "</properties></tile>\n")
                    .replace("%1", QByteArray::number(i))
                    .replace("%2", QByteArray(1, nibTable[i].code));
    return text + "</tileset>\n";
}

// Cell i holds nib i mod 15.
QByteArray nibCodes()
{
    QByteArray codes;
    // The 300 cells go round the 15 nibs exactly 20 times.
    for (int i = 0; i < cellCount; ++i)
        codes += nibTable[i % nibTable.size()].code;
    return codes;
}

// The tile numbers that stand for nibCodes(): cell 0 holds 1, cell 14 holds 15 and cell 15 holds 1
// again. The two functions must change together, because the import tests compare one with what is
// read from the other.
QByteArray nibCsv()
{
    QByteArrayList numbers;
    for (int i = 0; i < cellCount; ++i)
        numbers.append(QByteArray::number(i % int(nibTable.size()) + 1));
    return numbers.join(',');
}

// The CSV lands on the third line of the layer and the closing data tag on the fourth, which
// matters for the line numbers in refusals.
QByteArray csvLayer(const QByteArray &csv, const QByteArray &name = "level")
{
    return "<layer id=\"1\" name=\"" + name
        + "\" width=\"20\" height=\"15\">\n<data encoding=\"csv\">\n" + csv
        + "\n</data>\n</layer>\n";
}

// A map as Tiled lays it out: the prolog on line 1, <map> on line 2.
QByteArray tmx(const QByteArray &inside, const QByteArray &prolog = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + prolog
        + "<map version=\"1.8\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"20\" "
          "height=\"15\" tilewidth=\"32\" tileheight=\"32\" infinite=\"0\">\n"
        + inside + "</map>\n";
}

// Tilesets and layers are the bare contents of JSON arrays. Either may be empty, and several rows
// leave the tilesets out because their refusal does not need them.
QByteArray tmj(const QByteArray &tilesets, const QByteArray &layers)
{
    return "{\"type\": \"map\", \"width\": 20, \"height\": 15, \"tilewidth\": 32, "
           "\"tileheight\": 32, \"infinite\": false, \"tilesets\": ["
        + tilesets + "], \"layers\": [" + layers + "]}";
}

// The text ends in "]}", which one row replaces to add a number to the data. The CSV serves as a
// JSON array as it stands.
QByteArray tmjLayer()
{
    return "{\"type\": \"tilelayer\", \"name\": \"level\", \"width\": 20, \"height\": 15, "
           "\"data\": ["
        + nibCsv() + "]}";
}

// Wraps from the inside out, so the layer ends up inside exactly `depth` groups. No line breaks
// are added: all opening tags share the line on which the nest begins.
QByteArray nested(const QByteArray &layer, int depth, bool json)
{
    QByteArray text = layer;
    for (int i = 0; i < depth; ++i)
        text = json ? "{\"type\": \"group\", \"layers\": [" + text + "]}"
                    : "<group>" + text + "</group>";
    return text;
}

// A fixture whose base64 layer data goes through change(bytes) on the way.
template<typename Change>
QByteArray withLayerBytes(const char *fixture, Change change)
{
    const QByteArray map = fixtureBytes(maps + QLatin1String(fixture));
    const qsizetype start = map.indexOf('>', map.indexOf("<data ")) + 1;
    const qsizetype end = map.indexOf("</data>", start);
    // If no '>' is found, indexOf returns -1 and start becomes 0, which is why 0 also counts as
    // not found. Going on would splice the new data into the wrong place.
    if (start <= 0 || end < 0)
        qFatal("%s has no base64 data", fixture);
    // The whitespace around the base64 text is not put back. Only the data between the tags
    // changes, and the layer still names its original compression.
    const QByteArray bytes = change(QByteArray::fromBase64(map.mid(start, end - start).trimmed()));
    return map.left(start) + bytes.toBase64() + map.mid(end);
}

// Four bytes after the end of the stream, as a second stream would start.
QByteArray trailed(const QByteArray &bytes)
{
    return bytes + QByteArray(4, '\0');
}

// A zstd skippable frame (magic 0x184D2A50, 4 bytes of content) before the real one.
QByteArray skippableFirst(const QByteArray &bytes)
{
    // The length is given because the bytes include NULs, at which a plain C string would end: 4
    // of magic, 4 of size and 4 of content make 12.
    return QByteArray("\x50\x2A\x4D\x18\x04\x00\x00\x00skip", 12) + bytes;
}

// A zstd frame whose header asks for a 256 MiB window, then an empty last raw block.
QByteArray hugeWindow(const QByteArray &)
{
    // The fixture's own bytes are ignored; the parameter is there only so that withLayerBytes can
    // call this like the other changes. The explicit length keeps the NULs.
    return QByteArray("\x28\xB5\x2F\xFD\x00\x90\x01\x00\x00", 9);
}

// " a0=\"\" a1=\"\" ...": `count` empty attributes, each with a name of its own.
QByteArray emptyAttributes(int count)
{
    QByteArray text;
    // The names must differ, since a repeated attribute makes XML ill-formed and the file could be
    // refused for that instead. The leading space lets the text follow an element name directly.
    for (int i = 0; i < count; ++i)
        text += " a" + QByteArray::number(i) + "=\"\"";
    return text;
}

QByteArray utf16(const QByteArray &utf8)
{
    // The declaration must name the new encoding too, or it would contradict the bytes.
    const QString text = QString::fromUtf8(utf8).replace(QStringLiteral("\"UTF-8\""),
                                                         QStringLiteral("\"UTF-16\""));
    // The mark is the little-endian one, while utf16() gives units in the host's order, so the two
    // agree on a little-endian host. Each unit takes two bytes.
    return QByteArray("\xFF\xFE", 2)
        + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

bool haveZstd()
{
    // Finds out by importing the zstd fixture. Anything but cells counts as no zstd, and the zstd
    // rows are then left out of both data tables.
    const auto imported = importMap(NativePath(QFile::encodeName(maps + "base64-zstd.tmx")));
    return std::holds_alternative<MapCells>(imported);
}

} // namespace

// The data rows describe sets of small files, which folderWith() writes into a new numbered
// folder. Import tests run importMap() on them and compare the cells or the exact refusal. Export
// tests go through two steps: plannedExport() checks and may refuse, and writeExport() then writes
// the planned files. They examine the folder afterwards, down to inode numbers and modification
// times, to tell an untouched file from a rewritten one. Cases needing another user, a size limit
// or a failing system call run in a child process.
class TiledMapsTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir folder;
    // Names the next subfolder. It only grows, so no row sees files left by an earlier one.
    int runs = 0;

    // A fresh folder holding the files.
    QString folderWith(const Files &files)
    {
        const QString path = folder.filePath(QString::number(++runs));
        // An empty string reports failure here and below; callers check for it before they build
        // paths from the result.
        if (!QDir().mkpath(path))
            return QString();
        for (auto file = files.cbegin(); file != files.cend(); ++file) {
            if (!writeFileBytes(path + QLatin1Char('/') + file.key(), file.value()))
                return QString();
        }
        return path;
    }

    static NativePath native(const QString &path) { return NativePath(QFile::encodeName(path)); }

    // Every name in the folder, with its file's bytes and number, a line each: a file put back
    // by writing it again is not the file it was.
    static QStringList filesIn(const QString &path)
    {
        QStringList files;
        // Hidden files are listed so that a leftover temporary file with a leading dot is noticed.
        // The names come sorted, so two listings can be compared directly.
        for (const QString &name : QDir(path).entryList(QDir::Files | QDir::Hidden)) {
            const QString file = path + QLatin1Char('/') + name;
            const std::optional<QByteArray> bytes = fileBytes(file);
            struct stat info;
            // The inode number is read only if stat succeeded, since info is not filled otherwise.
            const bool numbered = ::stat(QFile::encodeName(file).constData(), &info) == 0;
            // All three values go in by one arg() call, which does not look for markers inside
            // inserted text. Chained calls would: a slash in the bytes is encoded as "%2F", and
            // its "%2" would be taken for a place marker. Spaces stay unencoded to keep the lines
            // readable.
            files.append(
                QStringLiteral("%1: %2, inode %3")
                    .arg(name,
                         bytes ? QString::fromLatin1(bytes->toPercentEncoding(" "))
                               : QStringLiteral("<unreadable>"),
                         numbered ? QString::number(info.st_ino) : QStringLiteral("none")));
        }
        return files;
    }

    // A row names its map either map.tmx or map.tmj, and the other files are tilesets. A set
    // without map.tmx is taken to have map.tmj.
    static QString mapName(const Files &files)
    {
        return files.contains(QStringLiteral("map.tmx")) ? QStringLiteral("map.tmx")
                                                         : QStringLiteral("map.tmj");
    }

private slots:
    void initTestCase() { QVERIFY(folder.isValid()); }

    // Expected reasons are complete texts. For XML they include the line, counted from how the
    // helpers above lay out a file, so a line break added to a helper changes many rows. Several
    // limits are tested at one past the allowed value, and imports_data holds the rows at the
    // value itself.
    void refusals_data()
    {
        QTest::addColumn<Files>("files");
        QTest::addColumn<QString>("reason");
        const QByteArray deepXml = "line 3: layer groups nest more than 64 deep; no real map "
                                   "nests them so deep, and the map is not read further";
        QTest::newRow("17,000 nested groups, tmx")
            << Files{{"map.tmx", tmx(nibTileset() + nested(csvLayer(nibCsv()), 17000, false))}}
            << QString::fromLatin1(deepXml).replace("line 3", "line 20");
        QTest::newRow("65 nested groups, tmx")
            << Files{{"map.tmx", tmx(nested(csvLayer(nibCsv()), 65, false) + nibTileset())}}
            << QString::fromLatin1(deepXml);
        // Refusals in JSON maps carry no line number. The empty tileset list does not matter,
        // because the depth is refused first.
        QTest::newRow("65 nested groups, tmj")
            << Files{{"map.tmj", tmj({}, nested(tmjLayer(), 65, true))}}
            << QStringLiteral("layer groups nest more than 64 deep; no real map nests them so "
                              "deep, and the map is not read further");

        // One entity of 4 KiB used 2,000 times: 8 MB of layer text from a 10 KB file.
        const QByteArray entity
            = "<!DOCTYPE map [<!ENTITY e \"" + QByteArray(4096, ' ') + "\">]>\n";
        // This text serves two rows, one with an entity and one with an empty DTD: the DTD alone
        // is refused, whatever it declares.
        const QByteArray dtdRefusal = "line 2: the map has a DTD (<!DOCTYPE>), which Tiled never "
                                      "writes; its entities are not read";
        QTest::newRow("entity expansion")
            << Files{{"map.tmx",
                      tmx(nibTileset() + csvLayer(nibCsv() + QByteArray("&e;").repeated(2000)),
                          entity)}}
            << QString::fromLatin1(dtdRefusal);
        QTest::newRow("a DTD and nothing in it")
            << Files{{"map.tmx", tmx(nibTileset() + csvLayer(nibCsv()), "<!DOCTYPE map>\n")}}
            << QString::fromLatin1(dtdRefusal);
        // Trouble in an external tileset is prefixed with the tileset's name, and its line is
        // counted in that file, where the DTD follows the XML declaration.
        QTest::newRow("a DTD in an external tileset")
            << Files{{"map.tmx",
                      tmx("<tileset firstgid=\"1\" source=\"nibs.tsx\"/>\n" + csvLayer(nibCsv()))},
                     {"nibs.tsx", "<?xml version=\"1.0\"?>\n<!DOCTYPE tileset>\n" + nibTileset()}}
            << QStringLiteral("tileset nibs.tsx: line 2: the tileset has a DTD (<!DOCTYPE>), "
                              "which Tiled never writes; its entities are not read");
        QTest::newRow("70 KiB of layer text")
            << Files{{"map.tmx",
                      tmx(nibTileset() + csvLayer(nibCsv() + QByteArray(70 * 1024, ' ')))}}
            << QStringLiteral(
                   "line 23: a layer's data is over 64 KiB of text; a level's layer is a few");
        QTest::newRow("70 KiB of layer text, tmj")
            << Files{{"map.tmj",
                      tmj({},
                          "{\"type\": \"tilelayer\", \"name\": \"level\", \"width\": "
                          "20, \"height\": 15, \"encoding\": \"base64\", \"data\": \""
                              + QByteArray(70 * 1024, 'A') + "\"}")}}
            << QStringLiteral("a layer's data is over 64 KiB of text; a level's layer is a few");
        QByteArray tiles = "<layer name=\"level\" width=\"20\" height=\"15\"><data>\n";
        tiles += QByteArray("<tile gid=\"1\"/>\n").repeated(301) + "</data></layer>\n";
        QTest::newRow("301 tiles, tile by tile")
            << Files{{"map.tmx", tmx(nibTileset() + tiles)}}
            << QStringLiteral("line 321: the layer holds more than the 300 cells of a level");
        // The layer text has a single "]}", at its end, so the replacement adds one number to the
        // 300.
        QTest::newRow("301 numbers, tmj")
            << Files{{"map.tmj", tmj({}, QByteArray(tmjLayer()).replace("]}", ",1]}"))}}
            << QStringLiteral("the layer holds more than the 300 cells of a level");
        // There are 4,002 fields, and the first is no number. Reading them in order would complain
        // about "x", so the expected text shows that the count is checked first.
        QTest::newRow("CSV fields counted before any is read")
            << Files{{"map.tmx",
                      tmx(nibTileset() + csvLayer("x," + QByteArray("1,").repeated(4000) + "1"))}}
            << QStringLiteral(
                   "layer \"level\": the layer holds more than the 300 cells of a level");
        // mid(2) drops the leading "1,", so "+3" takes the place of cell 0 and the count stays
        // 300. Qt's own number parsing accepts a leading plus, so the importer has to rule it out
        // itself.
        QTest::newRow("CSV +3")
            << Files{{"map.tmx", tmx(nibTileset() + csvLayer("+3," + nibCsv().mid(2)))}}
            << QStringLiteral("layer \"level\": the layer's CSV holds \"+3\", not a tile number");

        QByteArray tilesets;
        for (int i = 0; i < 33; ++i)
            tilesets += nibTileset();
        QTest::newRow("33 tilesets")
            << Files{{"map.tmx", tmx(tilesets + csvLayer(nibCsv()))}}
            << QStringLiteral(
                   "line 547: the map names more than 32 tilesets; a level's map needs one");
        // All 33 references name the same file, so it is the references that are counted, not the
        // files.
        QByteArrayList references(33, "{\"firstgid\": 1, \"source\": \"nibs.tsx\"}");
        QTest::newRow("33 tilesets, tmj")
            << Files{{"map.tmj", tmj(references.join(','), tmjLayer())}, {"nibs.tsx", nibTileset()}}
            << QStringLiteral("the map names more than 32 tilesets; a level's map needs one");
        // The doubled backslash leaves a JSON escape in the file, which becomes a NUL only when
        // parsed. good.tsx really exists, so a name cut off at the NUL would be found and the map
        // imported. The expected text holds a real NUL, put in by arg().
        QTest::newRow("a NUL in a tileset's name")
            << Files{{"map.tmj",
                      tmj("{\"firstgid\": 1, \"source\": \"good.tsx\\u0000/etc/passwd\"}",
                          tmjLayer())},
                     {"good.tsx", nibTileset()}}
            << QStringLiteral("the tileset file name \"good.tsx%1/etc/passwd\" holds a NUL "
                              "character, which no file name can")
                   .arg(QChar(u'\0'));

        // The XML reader compares each attribute with every other: 100,000 of them (1 MB)
        // take it half a minute. They are counted before it sees them.
        const QByteArray attributeRefusal = "element <properties> has more than 64 attributes; "
                                            "Tiled writes a few dozen at most, and the file is "
                                            "not read further";
        QTest::newRow("65 attributes on one element")
            << Files{{"map.tmx",
                      tmx(nibTileset() + "<properties" + emptyAttributes(65) + "/>\n"
                          + csvLayer(nibCsv()))}}
            << QStringLiteral("line 20: ") + QString::fromLatin1(attributeRefusal);
        // The 65 attributes are added to the six that the tileset element already has. The search
        // text has no slash, so the closing tag is left alone.
        QTest::newRow("65 attributes in an external tileset")
            << Files{{"map.tmx",
                      tmx("<tileset firstgid=\"1\" source=\"nibs.tsx\"/>\n" + csvLayer(nibCsv()))},
                     {"nibs.tsx",
                      "<?xml version=\"1.0\"?>\n"
                          + nibTileset().replace("<tileset ",
                                                 "<tileset" + emptyAttributes(65) + " ")}}
            << QStringLiteral("tileset nibs.tsx: line 2: element <tileset> has more than 64 "
                              "attributes; Tiled writes a few dozen at most, and the file is "
                              "not read further");
        QTest::newRow("65,537 elements")
            << Files{{"map.tmx", tmx(QByteArray("<a/>").repeated(65536) + "\n")}}
            << QStringLiteral("line 3: the file holds more than 65536 XML elements; a level's "
                              "map holds a few hundred, and the file is not read further");
        // Only the declaration changes: the bytes remain UTF-8 without a byte order mark. The
        // UTF-16 row in imports_data has both the mark and matching bytes, and is read.
        QTest::newRow("an encoding the reader is not given")
            << Files{{"map.tmx",
                      tmx(nibTileset() + csvLayer(nibCsv())).replace("\"UTF-8\"", "\"UTF-16\"")}}
            << QStringLiteral("not a TMX map: its encoding \"UTF-16\" is not one read here; "
                              "Tiled writes UTF-8");

        // The compressed stream itself is complete, so all 300 cells could be unpacked. The
        // refusal is for the bytes that follow it.
        QTest::newRow("zlib, 4 bytes after its end")
            << Files{{"map.tmx", withLayerBytes("base64-zlib.tmx", trailed)}}
            << QStringLiteral(
                   "layer \"level\": the layer's zlib data goes on for 4 bytes after its end");
        QTest::newRow("gzip, 4 bytes after its end")
            << Files{{"map.tmx", withLayerBytes("base64-gzip.tmx", trailed)}}
            << QStringLiteral(
                   "layer \"level\": the layer's gzip data goes on for 4 bytes after its end");
        // Without zstd support these maps would be refused for another reason, so the rows are not
        // added at all.
        if (haveZstd()) {
            QTest::newRow("zstd, 4 bytes after its end")
                << Files{{"map.tmx", withLayerBytes("base64-zstd.tmx", trailed)}}
                << QStringLiteral(
                       "layer \"level\": the layer's zstd data goes on for 4 bytes after its end");
            QTest::newRow("zstd, a 256 MiB window")
                << Files{{"map.tmx", withLayerBytes("base64-zstd.tmx", hugeWindow)}}
                << QStringLiteral(
                       "layer \"level\": the layer's zstd data asks for a window of more "
                       "than 128 MiB to unpack; that much memory is refused for a level's "
                       "few tiles");
        }
    }
    void refusals()
    {
        QFETCH(Files, files);
        QFETCH(QString, reason);
        const QString path = folderWith(files);
        QVERIFY(!path.isEmpty());
        // The file is read through its path, so the importer finds external tilesets beside it.
        const MapImport imported = importMap(native(path + QLatin1Char('/') + mapName(files)));
        const auto *refusal = std::get_if<MapRefusal>(&imported);
        // An import has three outcomes: cells, a refusal, or trouble reading a file. The message
        // says which of the other two came instead, and the check returns before the null pointer
        // is used.
        QVERIFY2(refusal,
                 std::holds_alternative<MapCells>(imported) ? "the map was imported"
                                                            : "trouble reading a file");
        QCOMPARE(refusal->reason, reason);
    }

    // filesRead is what an import by path should report: 1 for a map on its own, 2 with an
    // external tileset, however often that tileset is named.
    void imports_data()
    {
        QTest::addColumn<Files>("files");
        QTest::addColumn<QByteArray>("codes");
        QTest::addColumn<int>("filesRead");
        QTest::newRow("64 nested groups, the deepest allowed")
            << Files{{"map.tmx", tmx(nibTileset() + nested(csvLayer(nibCsv()), 64, false))}}
            << nibCodes() << 1;
        QTest::newRow("64 nested groups, tmj")
            << Files{{"map.tmj",
                      tmj("{\"firstgid\": 1, \"source\": \"nibs.tsx\"}",
                          nested(tmjLayer(), 64, true))},
                     {"nibs.tsx", nibTileset()}}
            << nibCodes() << 2;
        // At the limit of 32, and all with the same firstgid. If each reference were read
        // separately, the count would be 33 instead of 2.
        QByteArrayList references(32, "<tileset firstgid=\"1\" source=\"nibs.tsx\"/>");
        QTest::newRow("one tileset named 32 times, read once")
            << Files{{"map.tmx", tmx(references.join('\n') + csvLayer(nibCsv()))},
                     {"nibs.tsx", "<?xml version=\"1.0\"?>\n" + nibTileset()}}
            << nibCodes() << 2;
        QByteArrayList spellings{"nibs.tsx"};
        // Each spelling adds "./" to the last, up to 31 of them. The texts differ but lead to one
        // file, so comparing names alone would not recognise it as already read.
        while (spellings.size() < 32)
            spellings.append("./" + spellings.last());
        // Turns each spelling into a complete tileset element, in place.
        for (QByteArray &spelling : spellings)
            spelling = "<tileset firstgid=\"1\" source=\"" + spelling + "\"/>";
        QTest::newRow("one tileset named by 32 spellings, read once")
            << Files{{"map.tmx", tmx(spellings.join('\n') + csvLayer(nibCsv()))},
                     {"nibs.tsx", "<?xml version=\"1.0\"?>\n" + nibTileset()}}
            << nibCodes() << 2;
        QTest::newRow("64 attributes on one element, the most allowed")
            << Files{{"map.tmx",
                      tmx(nibTileset() + "<properties" + emptyAttributes(64) + "/>\n"
                          + csvLayer(nibCsv()))}}
            << nibCodes() << 1;
        // The map, its tileset of 15 tiles with a code each, the layer and its data: 49.
        QTest::newRow("65,536 elements, the most allowed")
            << Files{{"map.tmx",
                      tmx(nibTileset() + QByteArray("<a/>").repeated(65536 - 49) + "\n"
                          + csvLayer(nibCsv()))}}
            << nibCodes() << 1;
        QTest::newRow("UTF-16 with its mark")
            << Files{{"map.tmx", utf16(fixtureBytes(maps + QStringLiteral("csv.tmx")))}}
            << fixtureCodes() << 1;
        // The frame before the data must be passed over: it is neither the layer's content nor the
        // end of the stream.
        if (haveZstd()) {
            QTest::newRow("zstd, a skippable frame first")
                << Files{{"map.tmx", withLayerBytes("base64-zstd.tmx", skippableFirst)}}
                << fixtureCodes() << 1;
        }
    }
    void imports()
    {
        QFETCH(Files, files);
        QFETCH(QByteArray, codes);
        QFETCH(int, filesRead);
        const QString path = folderWith(files);
        QVERIFY(!path.isEmpty());
        const QString map = path + QLatin1Char('/') + mapName(files);
        // From the file, and from its bytes with the folder its tilesets are named from.
        const MapImport fromFile = importMap(native(map));
        // The folder is passed with its closing slash. The importer gets the map as bytes here, so
        // the map file itself is not among the files it reads.
        const MapImport fromBytes
            = importMap(files.value(mapName(files)), native(path + QLatin1Char('/')));
        for (const MapImport *imported : {&fromFile, &fromBytes}) {
            // A refusal is reported with its own reason, which says more than a failed type check.
            // The check after it leaves only cells, so std::get cannot throw.
            if (const auto *refusal = std::get_if<MapRefusal>(imported))
                QFAIL(qPrintable(QStringLiteral("refused: ") + refusal->reason));
            QVERIFY2(std::holds_alternative<MapCells>(*imported), "trouble reading a file");
            QCOMPARE(std::get<MapCells>(*imported).codes, codes);
        }
        QCOMPARE(std::get<MapCells>(fromFile).filesRead.size(), filesRead);
        // One less than by path, because the map was handed over: 1 becomes 0, and 2 becomes 1,
        // the tileset.
        QCOMPARE(std::get<MapCells>(fromBytes).filesRead.size(), filesRead - 1);
    }

    // What export refuses, and that it refuses it before writing anything.
    // clang-format off
    void exportChecksEverythingFirst_data()
    {
        QTest::addColumn<QString>("map"); // where the map goes, in the test's folder
        QTest::addColumn<QString>("picture"); // what stands at the picture's name: "", "old",
                                              // "same", "link", "folder"
        QTest::addColumn<bool>("force");
        QTest::addColumn<QString>("faultAt"); // "map", "picture" or "" when all is written
        QTest::addColumn<int>("error"); // the failure's number; 0 for a refusal or none
        // The numbers in these rows are expected from planning, before any write is attempted.
        QTest::newRow("map a folder") << "folder.tmx" << "" << false << "map" << EISDIR;
        QTest::newRow("map a FIFO") << "fifo.tmx" << "" << false << "map" << EINVAL;
        // An absolute path is used as it stands. Writing to this device would fail with ENOSPC, so
        // EINVAL shows that it was turned down for what it is, not after a try.
        QTest::newRow("map /dev/full") << "/dev/full" << "" << false << "map" << EINVAL;
        QTest::newRow("map in a missing folder") << "missing/m.tmx" << "" << false << "map" << ENOENT;
        QTest::newRow("picture another file") << "m.tmx" << "old" << false << "picture" << 0;
        QTest::newRow("picture another file, --force") << "m.tmx" << "old" << true << "" << 0;
        // A picture that already has the right bytes needs no --force, and it must not be
        // rewritten either.
        QTest::newRow("picture the same bytes") << "m.tmx" << "same" << false << "" << 0;
        QTest::newRow("picture a link") << "m.tmx" << "link" << false << "picture" << 0;
        // --force allows replacing a file, but not a symbolic link: this row expects the same
        // refusal as the one without it.
        QTest::newRow("picture a link, --force") << "m.tmx" << "link" << true << "picture" << 0;
        QTest::newRow("picture a folder, --force") << "m.tmx" << "folder" << true << "picture" << EISDIR;
    }
    // clang-format on
    void exportChecksEverythingFirst()
    {
        QFETCH(QString, map);
        QFETCH(QString, picture);
        QFETCH(bool, force);
        QFETCH(QString, faultAt);
        QFETCH(int, error);
        // This is the file the link rows point at. Its contents would change if export wrote
        // through the link.
        const QString path = folderWith({{"elsewhere.png", "someone else's"}});
        QVERIFY(!path.isEmpty());
        QVERIFY(QDir(path).mkdir(QStringLiteral("folder.tmx")));
        // Opening a FIFO for writing waits for a reader, so a plan that simply opened the map's
        // path would hang here. The folder and the FIFO are made for each row, used or not.
        QCOMPARE(::mkfifo(QFile::encodeName(path + QStringLiteral("/fifo.tmx")), 0600), 0);
        const QString mapPath
            = map.startsWith(QLatin1Char('/')) ? map : path + QLatin1Char('/') + map;
        const QString picturePath = path + QStringLiteral("/m-nibs.png");
        const QByteArray pictureBytes = "the picture";
        if (picture == u"old")
            QVERIFY(writeFileBytes(picturePath, "an old picture"));
        else if (picture == u"same")
            QVERIFY(writeFileBytes(picturePath, pictureBytes));
        else if (picture == u"link")
            QVERIFY(QFile::link(path + QStringLiteral("/elsewhere.png"), picturePath));
        else if (picture == u"folder")
            QVERIFY(QDir(path).mkdir(QStringLiteral("m-nibs.png")));
        struct stat before;
        // lstat looks at the link itself and does not follow it. `before` is filled only if
        // something stands at the picture's name, and the flag records that.
        const bool pictureThere = ::lstat(QFile::encodeName(picturePath), &before) == 0;

        const ExportPlan plan = plannedExport({native(mapPath), "the map"},
                                              {native(picturePath), pictureBytes}, force);
        if (faultAt.isEmpty()) {
            QVERIFY2(std::holds_alternative<QList<ExportFile>>(plan), "export refused");
            // writeExport returns a trouble or nothing, so an empty result means that both files
            // were written.
            QCOMPARE(writeExport(std::get<QList<ExportFile>>(plan)).has_value(), false);
            QCOMPARE(fileBytes(mapPath), QByteArray("the map"));
            QCOMPARE(fileBytes(picturePath), pictureBytes);
            // The same bytes are left as they are: the very same file, untouched.
            struct stat after;
            QCOMPARE(::lstat(QFile::encodeName(picturePath), &after), 0);
            if (picture == u"same") {
                // The inode shows that the picture was not replaced by a new file, and the time
                // below that it was not rewritten in place.
                QCOMPARE(after.st_ino, before.st_ino);
                QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
            }
            return;
        }
        const QString at = faultAt == u"map" ? mapPath : picturePath;
        // A nonzero number means that the file system stands in the way, reported as a trouble
        // with its errno. Zero means that export itself declines, with a reason in words.
        if (error != 0) {
            const auto *trouble = std::get_if<MapTrouble>(&plan);
            QVERIFY2(trouble, "no trouble found");
            QCOMPARE(QFile::decodeName(trouble->path.bytes), at);
            QCOMPARE(trouble->failure.number, error);
        } else {
            const auto *refusal = std::get_if<ExportRefusal>(&plan);
            QVERIFY2(refusal, "no refusal");
            QCOMPARE(QFile::decodeName(refusal->path.bytes), at);
            // A link is refused by that name even with --force. For another file in the way, the
            // reason must mention the option that would allow it.
            QVERIFY2(refusal->reason.contains(picture == u"link" ? QStringLiteral("symbolic link")
                                                                 : QStringLiteral("--force")),
                     qPrintable(refusal->reason));
        }
        // Nothing written: no picture where there was none, the old one and the link's file
        // as they were.
        struct stat after;
        // Also holds when no picture was there: then lstat must still fail, so planning has
        // created nothing.
        QCOMPARE(::lstat(QFile::encodeName(picturePath), &after) == 0, pictureThere);
        if (pictureThere) {
            QCOMPARE(after.st_ino, before.st_ino);
            QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        }
        QCOMPARE(fileBytes(path + QStringLiteral("/elsewhere.png")), QByteArray("someone else's"));
        if (picture == u"old")
            QCOMPARE(fileBytes(picturePath), QByteArray("an old picture"));
        // Covers all the map rows at once: a folder, a FIFO, a device and a missing path are not
        // regular files, and no new map may have appeared.
        QVERIFY(!QFileInfo(mapPath).isFile());
    }

    // Replacing an old picture or map with --force keeps what the file was, as the save does.
    void exportKeepsWhatTheFilesWere_data()
    {
        QTest::addColumn<QString>("kept");
        QTest::newRow("the picture's extended attribute") << "attribute";
        QTest::newRow("the map's second name") << "second name";
        QTest::newRow("the picture's mode") << "mode";
    }
    void exportKeepsWhatTheFilesWere()
    {
        QFETCH(QString, kept);
        const QString path
            = folderWith({{"m-nibs.png", "an old picture"}, {"m.tmx", "an old map"}});
        QVERIFY(!path.isEmpty());
        const QByteArray map = QFile::encodeName(path + QStringLiteral("/m.tmx"));
        const QByteArray picture = QFile::encodeName(path + QStringLiteral("/m-nibs.png"));
        const QByteArray secondName = QFile::encodeName(path + QStringLiteral("/second name"));
        const QByteArray origin = "https://example.org/m-nibs.png";
        // In sorted order, as entryList returns them: '-' comes before '.', and the second name
        // goes last. An exact match also rules out leftover temporary files.
        QStringList names{QStringLiteral("m-nibs.png"), QStringLiteral("m.tmx")};
        // Not all file systems take user attributes, so a failure to set one skips the row.
        if (kept == u"attribute"
            && ::setxattr(picture.constData(), "user.xdg.origin.url", origin.constData(),
                          size_t(origin.size()), 0)
                != 0)
            QSKIP("no extended attributes here");
        if (kept == u"second name") {
            // A hard link: two names for one file. If the map were replaced by a new file under
            // its name, this one would keep the old bytes.
            QCOMPARE(::link(map.constData(), secondName.constData()), 0);
            names.append(QStringLiteral("second name"));
        }
        if (kept == u"mode")
            QCOMPARE(::chmod(picture.constData(), 0640), 0);

        // Both files exist with other contents, so the last argument, force, has to be true for
        // the plan to go through.
        const ExportPlan plan = plannedExport({NativePath(map), "the map"},
                                              {NativePath(picture), "the picture"}, true);
        QVERIFY2(std::holds_alternative<QList<ExportFile>>(plan), "export refused");
        QCOMPARE(writeExport(std::get<QList<ExportFile>>(plan)).has_value(), false);
        QCOMPARE(fileBytes(QFile::decodeName(map)), QByteArray("the map"));
        QCOMPARE(fileBytes(QFile::decodeName(picture)), QByteArray("the picture"));
        QCOMPARE(QDir(path).entryList(QDir::Files | QDir::Hidden), names);
        if (kept == u"attribute") {
            // The value is stored without a closing NUL, so the zeroed buffer supplies the one at
            // which QByteArray(read) stops. The length is compared first, which also catches a
            // failed call's -1.
            char read[256] = {};
            QCOMPARE(::getxattr(picture.constData(), "user.xdg.origin.url", read, sizeof read),
                     ssize_t(origin.size()));
            QCOMPARE(QByteArray(read), origin);
        }
        // The new bytes must be readable under the other name as well, which means the map is
        // still the same file.
        if (kept == u"second name")
            QCOMPARE(fileBytes(QFile::decodeName(secondName)), QByteArray("the map"));
        if (kept == u"mode") {
            struct stat info;
            QCOMPARE(::stat(picture.constData(), &info), 0);
            // The mask drops the file type and keeps the permission and special bits.
            QCOMPARE(info.st_mode & 07777, mode_t(0640));
        }
    }

    // A folder its user may not write in, holding a picture and a map the user may write: as
    // the save does, export writes both in place, and makes nothing beside them.
    void exportIntoAFolderThatTakesNoNewFile()
    {
        const QString path
            = folderWith({{"m-nibs.png", "an old picture"}, {"m.tmx", "an old map"}});
        QVERIFY(!path.isEmpty());
        // The files must be writable for a user who does not own them, because the export may run
        // as nobody.
        for (const char *name : {"m-nibs.png", "m.tmx"})
            QCOMPARE(::chmod(QFile::encodeName(path + QLatin1Char('/') + QLatin1String(name)),
                             0666),
                     0);
        // Done after the files are made, since the folder takes no new names from here on for an
        // ordinary user.
        QCOMPARE(::chmod(QFile::encodeName(path), 0555), 0);
        QCOMPARE(::chmod(QFile::encodeName(folder.path()), 0711), 0); // for nobody to pass
        const QByteArray mapPath = QFile::encodeName(path + QStringLiteral("/m.tmx"));
        const QByteArray picturePath = QFile::encodeName(path + QStringLiteral("/m-nibs.png"));
        // Root writes in any folder: the export is someone else's.
        const ChildResult exported
            = runInChild({.user = ::geteuid() == 0 ? nobody : 0}, [&](QByteArray &) {
                  const ExportPlan plan
                      = plannedExport({NativePath(mapPath), "the map"},
                                      {NativePath(picturePath), "the picture"}, true);
                  const auto *files = std::get_if<QList<ExportFile>>(&plan);
                  // The status has to tell a refused plan from a failed write, which returns its
                  // errno. 201 is above the errno values Linux uses.
                  if (!files)
                      return 201;
                  const std::optional<MapTrouble> trouble = writeExport(*files);
                  return trouble ? trouble->failure.number : 0;
              });
        // Restored before the first check: a failing one returns at once, and the files in a
        // folder without write permission could not be removed with the temporary folder.
        QCOMPARE(::chmod(QFile::encodeName(path), 0755), 0);
        if (exported.status == couldNotSwitchUser)
            QSKIP("cannot export as nobody");
        QCOMPARE(exported.status, 0);
        // No third name means that no temporary file was made or left beside the two.
        QCOMPARE(QDir(path).entryList(QDir::Files | QDir::Hidden),
                 QStringList({QStringLiteral("m-nibs.png"), QStringLiteral("m.tmx")}));
        QCOMPARE(fileBytes(QFile::decodeName(mapPath)), QByteArray("the map"));
        QCOMPARE(fileBytes(QFile::decodeName(picturePath)), QByteArray("the picture"));
    }

    // Export writes the picture and the map, or leaves both as they were: a map over the file
    // size limit, or a map that cannot be given its name once the picture has its own, leaves
    // no new picture, the old picture and map (with --force) as they were, and nothing beside.
    void exportPublishesBothOrNeither_data()
    {
        QTest::addColumn<Files>("old");
        QTest::addColumn<QString>("linked"); // a file given a second name, "" for none
        QTest::addColumn<bool>("sizeLimit"); // else the second file's publishing call fails
        // Both files are present, so that a rollback has old contents to bring back.
        const Files both{{"m-nibs.png", "an old picture"}, {"m.tmx", "an old map"}};
        QTest::newRow("new files, the map over the size limit") << Files{} << "" << true;
        QTest::newRow("old files, the map over the size limit") << both << "" << true;
        // A file with a second name has to stay the same file, as the test of what export keeps
        // requires, so it cannot just be swapped for a new one. These two rows check that its old
        // bytes are there after a failure.
        QTest::newRow("old files, the map with a second name") << both << "m.tmx" << true;
        QTest::newRow("old files, the picture with a second name") << both << "m-nibs.png" << true;
        QTest::newRow("new files, the map's name cannot be given") << Files{} << "" << false;
        QTest::newRow("old files, the map cannot take its place") << both << "" << false;
        // A mixed case: the old picture has to come back, while the map must not exist afterwards.
        QTest::newRow("an old picture, the new map's name cannot be given")
            << Files{{"m-nibs.png", "an old picture"}} << "" << false;
    }
    void exportPublishesBothOrNeither()
    {
        QFETCH(Files, old);
        QFETCH(QString, linked);
        QFETCH(bool, sizeLimit);
        const QString path = folderWith(old);
        QVERIFY(!path.isEmpty());
        if (!linked.isEmpty())
            QCOMPARE(::link(QFile::encodeName(path + QLatin1Char('/') + linked).constData(),
                            QFile::encodeName(path + QStringLiteral("/second name")).constData()),
                     0);
        const QByteArray mapPath = QFile::encodeName(path + QStringLiteral("/m.tmx"));
        // Taken after the second name is made, so the listing covers it too.
        const auto before = filesIn(path);

        // Within the limit the picture fits, and the map does not.
        const auto exported = [&mapPath, &path] {
            // By default the signal for exceeding the size limit kills the process. Once ignored,
            // the write fails with EFBIG, which export can handle and report.
            ignoreFileSizeSignal();
            // 200 bytes fit into the limit of 2,000 and 4,000 do not, so the picture can be
            // written and the map cannot. The same sizes do no harm in the rows without a limit.
            const ExportPlan plan = plannedExport({NativePath(mapPath), QByteArray(4000, 'm')},
                                                  {native(path + QStringLiteral("/m-nibs.png")),
                                                   QByteArray(200, 'p')},
                                                  true);
            const auto *files = std::get_if<QList<ExportFile>>(&plan);
            if (!files)
                return 201;
            const std::optional<MapTrouble> trouble = writeExport(*files);
            // The errno is returned only if the trouble names the map. Success, or trouble with
            // the picture, gives 200 and fails the comparison below.
            return trouble && trouble->path.bytes == mapPath ? trouble->failure.number : 200;
        };
        int status;
        if (sizeLimit) {
            // The limit applies to the child alone, so the test can go on writing files of its
            // own.
            status = runInChild({.fileSize = 2000}, [&exported](QByteArray &) {
                         return exported();
                     }).status;
        } else {
            int publishing = 0;
            status = runWithFailedCalls(exported, [&publishing](const SystemCall &call) -> long {
                // These are the calls that can give a finished file its name, by linking or by
                // renaming. Others are not counted.
                const bool publishes = call.number == SYS_linkat || call.number == SYS_renameat2
                    || call.number == SYS_renameat;
                // The first such call goes through and the second fails with EIO. Later ones have
                // a count of 3 or more and succeed, so export can undo the first. Returning 0 lets
                // a call proceed.
                return publishes && ++publishing == 2 ? -EIO : 0;
            });
            // These two results say that the failure could not be arranged on this machine, which
            // tells nothing about export, so the row is skipped.
            if (status == noCallsFailed)
                QSKIP("system calls are made to fail on x86-64 only");
            if (status == untracedChild)
                QSKIP("cannot trace a child here (ptrace is refused)");
        }
        QCOMPARE(status, sizeLimit ? EFBIG : EIO);
        // The listing includes inode numbers, so an old picture must be the very file it was, not
        // a copy with equal bytes. New and temporary files would appear as extra lines.
        QCOMPARE(filesIn(path), before);
    }
};

// The tests use no widgets, so a QCoreApplication is enough and no display is needed.
QTEST_GUILESS_MAIN(TiledMapsTest)
#include "tst_tiledmaps.moc"
