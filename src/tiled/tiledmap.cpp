/*
 * Turns a level's bytes into code text and back, words codes for messages and tells a map's format
 * from its name.
 */
#include "tiled/tiledmap.h"

#include <QStringList>

#include <algorithm>

namespace vorrin {

std::optional<MapFormat> mapFormatOf(const QString &path)
{
    if (path.endsWith(QStringLiteral(".tmx"), Qt::CaseInsensitive))
        return MapFormat::Tmx;
    if (path.endsWith(QStringLiteral(".tmj"), Qt::CaseInsensitive)
        || path.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive))
        return MapFormat::Tmj;
    return std::nullopt;
}

QString codeText(char code)
{
    // Through uchar, byte 0xE9 becomes U+00E9 whether or not char is signed.
    return QString(QChar(uchar(code)));
}

QString shownCode(const QString &text)
{
    // Empty text passes as well and shows as a bare pair of quotes.
    if (std::all_of(text.cbegin(), text.cend(),
                    [](QChar character) { return character.isPrint(); }))
        return QLatin1Char('"') + text + QLatin1Char('"');
    // One unprintable character turns the whole text into numbers: "a" and a tab show as U+0061
    // U+0009.
    QStringList numbers;
    for (const QChar character : text)
        numbers.append(
            QStringLiteral("U+%1").arg(character.unicode(), 4, 16, QLatin1Char('0')).toUpper());
    return numbers.join(QLatin1Char(' '));
}

Result<char> codeByte(const QString &text)
{
    // The size counts UTF-16 units, so a single character above U+FFFF counts as two and is
    // refused here.
    if (text.size() != 1)
        return QStringLiteral("is %1 characters long; a code is one character").arg(text.size());
    const char16_t character = text.front().unicode();
    if (character > 0xFF)
        return QStringLiteral("is not a character a level file holds (one byte, U+0000 to U+00FF)");
    // A line end inside a row would split it: the file would read back as another level.
    if (character == u'\r' || character == u'\n')
        return QStringLiteral("is a line end, which cannot stand in a row of a level");
    return char(character);
}

} // namespace vorrin
