#pragma once
// Which files the chooser offers and accepts for loading, and how it writes a file's path.

#include <QString>
#include <QStringList>

class QFileInfo;

namespace vorrin {

// A plain file, not hidden and not a system file. On Linux a name that starts with a dot
// is hidden, and FIFOs, sockets, devices and broken links count as system files.
bool isChoosableFile(const QFileInfo &file);
// The existence test of a loading caller: an empty path, a path that cannot be looked up
// and anything but a choosable file count as missing; a listed file whose name is not UTF-8
// counts as there, under the name the list shows.
bool choosableFileExists(const QString &path);
// Whether Windows marks the file as a system file; never on Linux, where the file list's filter
// keeps FIFOs, sockets and devices out instead.
bool isMarkedSystem(const QFileInfo &file);
// The choosable files of a folder, by name, ignoring case; a name that is not UTF-8 is listed
// as Qt decodes it.
QStringList choosableFiles(const QString &folder);
// `folder` in native separators; a root folder already ends in the separator.
QString joinFolderAndName(const QString &folder, const QString &name);

} // namespace vorrin
