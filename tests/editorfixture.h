#pragma once
// Shared set-up for the editor window's tests: a private settings store, a temporary
// folder, and a level's rows read back from the grid.

#include "form1.h"
#include "leveltext.h"
#include "module1.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace vorrin {

// Keeps the tests' settings away from the user's own.
inline void useTemporarySettings(const QTemporaryDir &folder)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
}

inline void forgetSettings()
{
    writeLastEdited(QString());
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("TarvoVorrin")).clear();
}

inline QList<QByteArray> rowsOf(const LevelGrid &grid)
{
    QList<QByteArray> rows;
    const QByteArray text = LevelText(grid);
    for (int r = 0; r < 15; ++r)
        rows.append(text.mid(r * 22, 20));
    return rows;
}

inline QList<QByteArray> walledRows()
{
    QList<QByteArray> rows{QByteArray(20, 'W')};
    for (int i = 0; i < 13; ++i)
        rows.append("W" + QByteArray(18, ' ') + "W");
    rows.append(QByteArray(20, 'W'));
    return rows;
}

inline QByteArray levelFileText(const QList<QByteArray> &rows)
{
    QByteArray text;
    for (const QByteArray &row : rows)
        text += row + "\r\n";
    return text;
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace vorrin
