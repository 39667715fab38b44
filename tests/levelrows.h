#pragma once
// A level as a list of its 15 rows of text, for building fixture files and reading grids back.

#include "files/leveltext.h"
#include "model/levelgrid.h"

#include <QByteArray>
#include <QList>

namespace vorrin {

// The grid's rows as text, without line ends.
inline QList<QByteArray> rowsOf(const LevelGrid &grid)
{
    QList<QByteArray> rows;
    const QByteArray text = LevelText(grid);
    for (int r = 0; r < gridRows; ++r)
        rows.append(text.mid(r * 22, gridColumns));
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

inline QByteArray joined(const QList<QByteArray> &lines, const QByteArray &end)
{
    QByteArray text;
    for (const QByteArray &line : lines)
        text += line + end;
    return text;
}

// The bytes of a level file as the editor writes it.
inline QByteArray levelFileText(const QList<QByteArray> &rows)
{
    return joined(rows, "\r\n");
}

} // namespace vorrin
