#pragma once
// Level paths as a game of the old kind gets them: it reads its command line in the ANSI code
// page (1252 in these cases) and opens its argument with the ANSI functions. One table for the
// Linux editor's launcher under Wine and for the Windows editor.

#include <QByteArray>
#include <QString>
#include <QTest>

namespace vorrin {

// The first row of each level these cases write; the game reports it back as it read it.
inline const QByteArray ansiFirstRow("WWWWWWWWWWWWWWWWWWWP");

// Columns "level" (under the levels folder, '/' between names) and "given": "as is", "short
// form", or the number of the failure that starts no game.
inline void addAnsiNameRows()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("given");
    // clang-format off
    QTest::newRow("plain") << "lvl.txt" << "as is";
    QTest::newRow("blanks") << "my level 1.txt" << "as is";
    QTest::newRow("a folder the code page spells")
        << QStringLiteral("L\u00e9vels/lvl.txt") << "as is";
    QTest::newRow("a folder outside the code page")
        << QStringLiteral("\u95a2\u5361/lvl.txt") << "short form";
    QTest::newRow("outside the code page, in blanks")
        << QStringLiteral("my \u95a2\u5361 levels/level 1.txt") << "short form";
    // No short form of a missing file: the game is not started.
    QTest::newRow("outside the code page, no such level")
        << QStringLiteral("\u95a2\u5361/gone.txt") << "2";
    // clang-format on
}

} // namespace vorrin
