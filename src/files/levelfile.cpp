#include "files/levelfile.h"

#include <csignal>

namespace vorrin {

std::optional<Failure> WriteFileSafely(const QString &path, const QByteArray &bytes)
{
    return withNativePath(path, [&bytes](const NativePath &native) {
        return WriteFileSafely(native, bytes);
    });
}

std::optional<Failure> WriteLevelFile(const QString &path, const QByteArray &text)
{
    return WriteFileSafely(path, text);
}

std::optional<Failure> WriteLevelFile(const NativePath &path, const QByteArray &text)
{
    return WriteFileSafely(path, text);
}

void ignoreFileSizeSignal()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

} // namespace vorrin
