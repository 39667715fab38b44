#pragma once
// The command line as the system gave it: bytes, not necessarily UTF-8. Each argument becomes
// a QString for the option parser and the messages; a byte that is not part of valid UTF-8 is
// carried as one unpaired surrogate, U+DC80 to U+DCFF, so a file name goes back to the very
// bytes it was given as. On Windows the command line is UTF-16 and carries every name as it is.

#include "files/nativepath.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace vorrin {

// The arguments after the program's name.
QStringList argumentsOf(int argc, char *argv[]);

// The system's name of the file an argument names: on Linux the bytes it was given as.
NativePath fileNameOf(const QString &argument);
// A name as an argument would carry it: fileNameOf's inverse.
QString nameOf(const NativePath &path);

// The file a name stands for, through links and other names of it alike (its device or
// volume, and its number there); nullopt when the name stands for none.
using FileIdentity = std::pair<quint64, quint64>;
std::optional<FileIdentity> identityOf(const QString &name);

// Whether the name stands for a folder.
bool namesFolder(const QString &name);

// Bytes to text and back, a byte that is not part of valid UTF-8 carried as above.
QString carriedText(QByteArrayView bytes);
QByteArray carriedBytes(const QString &text);

// Text fit for one line of a terminal: control characters and carried bytes written as escapes
// (\n, \t, \r, \xNN), so a name cannot start a line of its own or move the cursor.
QString shown(const QString &text);

} // namespace vorrin
