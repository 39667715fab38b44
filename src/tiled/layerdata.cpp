// A tile layer's data in each form Tiled writes: tile by tile, CSV, and base64, plain or
// compressed with zlib, gzip or zstd. Nothing is ever unpacked past a level's size.

#include "model/levelgrid.h"
#include "tiled/mapreading.h"

#include <QtEndian>

#include <algorithm>

#include <zlib.h>
#ifdef VORRIN_HAVE_ZSTD
#include <zstd.h>
#include <zstd_errors.h>
#endif

namespace vorrin {

namespace {

#ifdef VORRIN_HAVE_ZSTD
// 128 MiB, zstd's default limit for a window.
constexpr int zstdWindowLog = 27;
#endif

// Room for one byte more than a level's tiles: a layer that fills it is too large.
constexpr qsizetype unpackLimit = cellCount * sizeof(quint32) + 1;

QString trailingBytes(const QString &compression, qsizetype count)
{
    return QStringLiteral("the layer's %1 data goes on for %2 bytes after its end")
        .arg(compression)
        .arg(count);
}

Result<QByteArray> inflated(const QByteArray &packed, bool gzip)
{
    QByteArray bytes(unpackLimit, Qt::Uninitialized);
    z_stream stream{};
    // 15 is zlib's largest window; 16 more reads a gzip header in place of zlib's.
    if (inflateInit2(&stream, gzip ? 16 + 15 : 15) != Z_OK)
        return QStringLiteral("zlib could not start");
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
    stream.avail_in = uInt(packed.size());
    stream.next_out = reinterpret_cast<Bytef *>(bytes.data());
    stream.avail_out = uInt(bytes.size());
    const int result = inflate(&stream, Z_FINISH);
    const qsizetype size = bytes.size() - stream.avail_out;
    const uInt trailing = stream.avail_in;
    inflateEnd(&stream);
    const QString name = gzip ? QStringLiteral("gzip") : QStringLiteral("zlib");
    if (size == unpackLimit)
        return tooManyCells();
    if (result != Z_STREAM_END)
        return QStringLiteral("the layer's %1 data is damaged or cut short").arg(name);
    // Tiled refuses bytes after the end of the stream, and so do we.
    if (trailing > 0)
        return trailingBytes(name, trailing);
    bytes.truncate(size);
    return bytes;
}

Result<QByteArray> zstdUnpacked(const QByteArray &packed)
{
#ifdef VORRIN_HAVE_ZSTD
    QByteArray bytes(unpackLimit, Qt::Uninitialized);
    ZSTD_DStream *stream = ZSTD_createDStream();
    // zstd's own default, made explicit: unpacking must never ask for more memory than this.
    ZSTD_DCtx_setParameter(stream, ZSTD_d_windowLogMax, zstdWindowLog);
    ZSTD_inBuffer in{packed.constData(), size_t(packed.size()), 0};
    ZSTD_outBuffer out{bytes.data(), size_t(bytes.size()), 0};
    // A stream is frames one after another, as Tiled reads it: a skippable frame gives no
    // tiles, and whatever follows the last frame must be another frame. The loop ends on a
    // fault, no progress, a full buffer, or all the input read at the end of a frame.
    size_t result = 0;
    size_t errorAt = 0; // where in the input a fault was found
    while (in.pos < in.size && out.pos < out.size) {
        const size_t before = in.pos + out.pos;
        errorAt = in.pos;
        result = ZSTD_decompressStream(stream, &out, &in);
        if (ZSTD_isError(result) || in.pos + out.pos == before)
            break;
    }
    ZSTD_freeDStream(stream);
    if (qsizetype(out.pos) == unpackLimit)
        return tooManyCells();
    if (ZSTD_isError(result)
        && ZSTD_getErrorCode(result) == ZSTD_error_frameParameter_windowTooLarge)
        return QStringLiteral("the layer's zstd data asks for a window of more than %1 MiB to "
                              "unpack; that much memory is refused for a level's few tiles")
            .arg((1 << zstdWindowLog) >> 20);
    // A fault right where a frame would start is no frame at all: bytes after the stream.
    if (ZSTD_isError(result) && errorAt > 0
        && ZSTD_getErrorCode(result) == ZSTD_error_prefix_unknown)
        return trailingBytes(QStringLiteral("zstd"), qsizetype(in.size - errorAt));
    if (result != 0 || packed.isEmpty())
        return QStringLiteral("the layer's zstd data is damaged or cut short");
    bytes.truncate(qsizetype(out.pos));
    return bytes;
#else
    Q_UNUSED(packed);
    return QStringLiteral("this vorrin-level was built without zstd (libzstd-dev); save the map "
                          "with another tile layer format, such as CSV or base64 (zlib)");
#endif
}

bool isTileNumber(const QByteArray &field)
{
    // Tiled reads digits only: no sign, no spaces inside.
    return !field.isEmpty()
        && std::all_of(field.cbegin(), field.cend(), [](char c) { return c >= '0' && c <= '9'; });
}

Result<QList<quint32>> csvTiles(const QByteArray &text)
{
    QList<quint32> tiles;
    const QByteArray trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return tiles;
    // Counted before splitting, so a long list is never split into a long list of pieces.
    if (trimmed.count(',') >= cellCount)
        return tooManyCells();
    for (const QByteArray &field : trimmed.split(',')) {
        bool ok = false;
        const QByteArray number = field.trimmed();
        tiles.append(number.toUInt(&ok));
        if (!ok || !isTileNumber(number))
            return QStringLiteral("the layer's CSV holds \"%1\", not a tile number")
                .arg(QString::fromLatin1(number.left(20)));
    }
    return tiles;
}

Result<QList<quint32>> base64Tiles(const LayerData &data)
{
    QByteArray text = data.text;
    text.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
    auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return QStringLiteral("the layer's base64 data is damaged");
    Result<QByteArray> bytes = *decoded;
    if (data.compression == u"zlib" || data.compression == u"gzip")
        bytes = inflated(*decoded, data.compression == u"gzip");
    else if (data.compression == u"zstd")
        bytes = zstdUnpacked(*decoded);
    else if (!data.compression.isEmpty())
        return QStringLiteral(
                   "the layer's compression \"%1\" is none that Tiled writes (zlib, gzip, zstd)")
            .arg(data.compression);
    if (!bytes)
        return bytes.error();
    const QByteArray &raw = *bytes;
    if (raw.size() >= unpackLimit)
        return tooManyCells();
    if (raw.size() % sizeof(quint32) != 0)
        return QStringLiteral("the layer's data is %1 bytes, not whole tile numbers of 4 bytes")
            .arg(raw.size());
    QList<quint32> tiles;
    for (qsizetype at = 0; at < raw.size(); at += sizeof(quint32))
        tiles.append(qFromLittleEndian<quint32>(raw.constData() + at));
    return tiles;
}

} // namespace

Result<QList<quint32>> layerTiles(const LayerData &data)
{
    if (data.encoding.isEmpty())
        return data.tiles;
    if (data.encoding == u"csv")
        return csvTiles(data.text);
    if (data.encoding == u"base64")
        return base64Tiles(data);
    return QStringLiteral("the layer's encoding \"%1\" is none that Tiled writes (csv, base64)")
        .arg(data.encoding);
}

} // namespace vorrin
