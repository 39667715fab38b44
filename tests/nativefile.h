#pragma once
// Files named by their raw bytes, for names that a QString cannot carry (not UTF-8).

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

// folder's name in bytes, then "/", then name as given.
inline QByteArray nativeName(const QString &folder, const QByteArray &name)
{
    return QFile::encodeName(folder) + '/' + name;
}

inline bool writeNativeFile(const QByteArray &name, const QByteArray &bytes)
{
    const int file = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0)
        return false;
    const bool written = ::write(file, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(file) == 0 && written;
}

inline QByteArray readNativeFile(const QByteArray &name)
{
    QByteArray bytes;
    const int file = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    char buffer[4096];
    ssize_t n;
    while (file >= 0 && (n = ::read(file, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, n);
    if (file >= 0)
        ::close(file);
    return bytes;
}
