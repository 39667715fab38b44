#include "files/levelfile.h"

#include <csignal>

namespace vorrin {

std::optional<Failure> WriteLevelFile(const QString &path, const QByteArray &text)
{
    return withNativePath(path, [&text](const NativePath &native) {
        return WriteLevelFile(native, text);
    });
}

void ignoreFileSizeSignal()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

} // namespace vorrin
