/*
 * Hands the path, in either form, and the text unchanged to WriteFileSafely, whose result it
 * returns.
 */
#include "files/levelfile.h"

namespace vorrin {

std::optional<Failure> WriteLevelFile(const QString &path, const QByteArray &text)
{
    return WriteFileSafely(path, text);
}

std::optional<Failure> WriteLevelFile(const NativePath &path, const QByteArray &text)
{
    return WriteFileSafely(path, text);
}

} // namespace vorrin
