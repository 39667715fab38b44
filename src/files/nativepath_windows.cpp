#include "files/nativepath.h"

#include <cerrno>

namespace vorrin {

// Windows names are UTF-16, as a QString is: every name but one with a NUL in it (which
// would cut it short) is carried unchanged, unpaired surrogates included.
std::variant<NativePath, Failure> nativePath(const QString &path)
{
    if (path.contains(QChar::Null))
        return Failure::fromErrno(EINVAL);
    QByteArray units(reinterpret_cast<const char *>(path.utf16()),
                     (path.size() + 1) * qsizetype(sizeof(char16_t)));
    return NativePath(std::move(units));
}

} // namespace vorrin
