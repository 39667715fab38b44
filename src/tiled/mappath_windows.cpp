// Names in maps on Windows: a slash or a backslash parts folders, and a drive's colon ends
// one. A name is UTF-16 with a closing NUL, so folders are found and joined by code unit.

#include "tiled/mapfile.h"

namespace vorrin {

namespace {

bool endsFolder(QChar c)
{
    return c == u'/' || c == u'\\' || c == u':';
}

qsizetype folderLength(QStringView name)
{
    for (qsizetype i = name.size(); i > 0; --i) {
        if (endsFolder(name[i - 1]))
            return i;
    }
    return 0;
}

// The name's code units without the closing NUL (a folder made here may have none).
QStringView unitsOf(const NativePath &path)
{
    QStringView units(reinterpret_cast<const char16_t *>(path.bytes.constData()),
                      path.bytes.size() / qsizetype(sizeof(char16_t)));
    return units.endsWith(QChar::Null) ? units.chopped(1) : units;
}

NativePath nativeOf(QStringView units)
{
    QByteArray bytes(reinterpret_cast<const char *>(units.utf16()),
                     units.size() * qsizetype(sizeof(char16_t)));
    bytes.append(sizeof(char16_t), '\0');
    return NativePath(std::move(bytes));
}

} // namespace

QString folderOf(const QString &name)
{
    return name.left(folderLength(name));
}

NativePath folderOf(const NativePath &path)
{
    const QStringView units = unitsOf(path);
    return nativeOf(units.left(folderLength(units)));
}

NativePath inFolder(const NativePath &folder, const NativePath &name)
{
    const QStringView units = unitsOf(name);
    // From a drive's or the current drive's root, on a drive, or a share (\\server\...).
    const bool absolute = (!units.isEmpty() && (units[0] == u'/' || units[0] == u'\\'))
        || (units.size() > 1 && units[1] == u':');
    if (absolute)
        return name;
    QString joined = unitsOf(folder).toString();
    joined.append(units);
    return nativeOf(joined);
}

} // namespace vorrin
