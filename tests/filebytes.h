#pragma once
// A whole file's bytes in and out, for tests that build fixtures and read results. A file that
// cannot be read gives no bytes at all, never an empty array: a failing QCOMPARE prints it as
// "<unreadable>" (comparedvalues.h), and a write that fails logs why.

#include "comparedvalues.h"

#include <QByteArray>
#include <QDebug>
#include <QFile>
#include <QString>

#include <optional>

// The file's bytes; none when it cannot be opened or read to its end.
inline std::optional<QByteArray> fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// The bytes of a fixture in the source tree that cases are built from: without it every case
// would test nothing, so the program stops and names it.
inline QByteArray fixtureBytes(const QString &path)
{
    const std::optional<QByteArray> bytes = fileBytes(path);
    if (!bytes)
        qFatal("cannot read the fixture %s", qPrintable(path));
    return *bytes;
}

// Makes or replaces the file, holding exactly these bytes.
inline bool writeFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush())
        return true;
    qWarning().noquote() << "cannot write" << path + QStringLiteral(":") << file.errorString();
    return false;
}
