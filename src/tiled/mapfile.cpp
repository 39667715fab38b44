#include "tiled/mapfile.h"

#include "files/plainfile.h"

namespace vorrin {

std::optional<Failure> readMapFile(const NativePath &path, QByteArray &bytes)
{
    PlainFile file;
    if (auto failure = file.openForReading(path))
        return failure;
    return readMapFile(file, bytes);
}

std::optional<Failure> readMapFile(PlainFile &file, QByteArray &bytes)
{
    bytes.clear();
    return readOpenFile(file, [&](const char *chunk, qsizetype size) {
        bytes.append(chunk, size);
        return true;
    });
}

bool looksLikeXml(const QByteArray &bytes)
{
    // A UTF-8 byte-order mark may come first. UTF-16, with its mark or by its first character,
    // is XML too: JSON is UTF-8 only, and the XML reader takes UTF-16 as Tiled's does.
    const QByteArray trimmed = bytes.trimmed();
    return trimmed.startsWith('<') || bytes.startsWith("\xEF\xBB\xBF<")
        || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")
        || bytes.startsWith(QByteArrayView("<\0", 2)) || bytes.startsWith(QByteArrayView("\0<", 2));
}

} // namespace vorrin
