/*
 * The QString overload only converts the path; the platform's NativePath overload does the
 * checking and writing. Ignoring the signal affects the whole process.
 */
#include "files/safewrite.h"

#include <csignal>

namespace vorrin {

std::optional<Failure> WriteFileSafely(const QString &path, const QByteArray &bytes)
{
    return withNativePath(path, [&bytes](const NativePath &native) {
        return WriteFileSafely(native, bytes);
    });
}

void ignoreFileSizeSignal()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

} // namespace vorrin
