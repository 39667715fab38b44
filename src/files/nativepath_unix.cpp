#include "files/nativepath.h"

#include <QFile>

#include <cerrno>

namespace vorrin {

std::variant<NativePath, Failure> nativePath(const QString &path)
{
    if (path.contains(QChar::Null))
        return Failure::fromErrno(EINVAL);
    // A replacement character is what a decoder leaves where it met bytes it could not read:
    // the name it stands for is gone.
    if (path.contains(QChar::ReplacementCharacter))
        return Failure::fromErrno(EILSEQ);
    QByteArray bytes = QFile::encodeName(path);
    if (QFile::decodeName(bytes) != path)
        return Failure::fromErrno(EILSEQ);
    return NativePath(std::move(bytes));
}

} // namespace vorrin
