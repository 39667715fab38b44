#include "files/nativepath.h"

#include "files/decodedname.h"

#include <QFile>

#include <cerrno>

namespace vorrin {

std::variant<NativePath, Failure> nativePath(const QString &path)
{
    if (path.contains(QChar::Null))
        return Failure::fromErrno(EINVAL);
    QByteArray bytes = QFile::encodeName(path);
    if (QFile::decodeName(bytes) != path)
        return Failure::fromErrno(EILSEQ);
    // A replacement character is also what a decoder leaves where it met bytes it could not
    // read: where the folder holds such a name, the path names another file than the one meant.
    if (path.contains(QChar::ReplacementCharacter) && namesALossyDecoding(bytes))
        return Failure::fromErrno(EILSEQ);
    return NativePath(std::move(bytes));
}

} // namespace vorrin
