#include "levelfile.h"

namespace vorrin {

std::optional<Failure> WriteLevelFile(const QString &path, const QByteArray &text)
{
    return withNativePath(path, [&text](const NativePath &native) {
        return WriteLevelFile(native, text);
    });
}

} // namespace vorrin
