#include "files/decodedname.h"

#include <QFile>
#include <QString>

#include <dirent.h>

namespace vorrin {

namespace {

// Whether `folder` holds an entry other than `name` that decodes to the same text.
bool holdsAnotherDecodingOf(const QByteArray &folder, const QByteArray &name)
{
    DIR *dir = ::opendir(folder.constData()); // O_DIRECTORY: a FIFO fails, it never blocks
    if (!dir)
        return false; // nothing there to mistake the name for
    const QString text = QFile::decodeName(name);
    bool found = false;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray entryName(entry->d_name);
        if (entryName != name && QFile::decodeName(entryName) == text) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

} // namespace

bool namesALossyDecoding(const QByteArray &path)
{
    for (qsizetype start = 0; start < path.size();) {
        qsizetype end = path.indexOf('/', start);
        if (end < 0)
            end = path.size();
        const QByteArray name = path.mid(start, end - start);
        // Only a name that holds U+FFFD can be a lossy decoding; a valid UTF-8 name holding
        // it is its own bytes.
        if (QFile::decodeName(name).contains(QChar::ReplacementCharacter)
            && holdsAnotherDecodingOf(start == 0 ? QByteArray(".") : path.left(start), name))
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace vorrin
