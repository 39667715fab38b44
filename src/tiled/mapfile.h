#pragma once
// Reading a map or tileset file whole, through the level reader's plain-file read: a level's
// map is a few kilobytes, and a file over that read's limit (1 MiB) is refused.

#include "files/failure.h"
#include "files/nativepath.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace vorrin {

class PlainFile;

std::optional<Failure> readMapFile(const NativePath &path, QByteArray &bytes);
// The rest of a map or tileset file already opened for reading.
std::optional<Failure> readMapFile(PlainFile &file, QByteArray &bytes);

// The folder part of a name, with its slash ("maps/" for "maps/castle.tmx"), or empty; on
// Windows a backslash or a drive's colon ends it as well. Written for each system.
QString folderOf(const QString &name);
NativePath folderOf(const NativePath &path);
// A name a map gives, read from the map's folder: the name itself where it is absolute.
NativePath inFolder(const NativePath &folder, const NativePath &name);

// Whether the text is XML (TMX, TSX) rather than JSON: by its first character.
bool looksLikeXml(const QByteArray &bytes);

} // namespace vorrin
