#pragma once
// Files named by their raw bytes, for names that a QString cannot carry (not UTF-8): the same
// answers as filebytes.h gives for a name a QString carries.

#include "comparedvalues.h"

#include <QByteArray>
#include <QDebug>
#include <QFile>
#include <QString>

#include <cstring>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

// folder's name in bytes, then "/", then name as given.
inline QByteArray nativeName(const QString &folder, const QByteArray &name)
{
    return QFile::encodeName(folder) + '/' + name;
}

// The file's bytes; none when it cannot be opened or read to its end.
inline std::optional<QByteArray> nativeFileBytes(const QByteArray &name)
{
    const int file = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return std::nullopt;
    QByteArray bytes;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(file, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, n);
    ::close(file);
    if (n < 0)
        return std::nullopt;
    return bytes;
}

// Makes or replaces the file, holding exactly these bytes.
inline bool writeNativeFileBytes(const QByteArray &name, const QByteArray &bytes)
{
    const int file = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool written
        = file >= 0 && ::write(file, bytes.constData(), size_t(bytes.size())) == bytes.size();
    const bool closed = file >= 0 && ::close(file) == 0;
    if (written && closed)
        return true;
    qWarning().noquote() << "cannot write" << name.toPercentEncoding("/ ") + ':'
                         << std::strerror(errno);
    return false;
}
