#pragma once
// The files of a folder whose names are not UTF-8. Qt's directory listing leaves them out
// without a word, so a level saved under such a name by another program would vanish from the
// file list; the chooser lists them under the name Qt's decoding gives (U+FFFD for the bad
// bytes), and the level commands refuse that name with the reason.

#include <QString>
#include <QStringList>

namespace vorrin {

// Their decoded names: plain files (a link followed to one counts), not hidden, in no order.
QStringList undecodableFiles(const QString &folder);

} // namespace vorrin
