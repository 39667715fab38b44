// Names in maps on Unix: a slash parts folders, and a name from the root is absolute.

#include "tiled/mapfile.h"

namespace vorrin {

QString folderOf(const QString &name)
{
    return name.left(name.lastIndexOf(QLatin1Char('/')) + 1);
}

NativePath folderOf(const NativePath &path)
{
    return NativePath(path.bytes.left(path.bytes.lastIndexOf('/') + 1));
}

NativePath inFolder(const NativePath &folder, const NativePath &name)
{
    return NativePath(name.bytes.startsWith('/') ? name.bytes : folder.bytes + name.bytes);
}

} // namespace vorrin
