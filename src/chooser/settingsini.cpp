// QSettings' INI text, read by the rules of its reader: a logical line ends at a line break
// outside double quotes or at a ';' that starts a comment; a backslash keeps the next byte
// (a line break too) in the line; names are %-escaped; values are C-like escaped UTF-8, in
// double quotes where they hold ',', ';' or '=' or begin or end with a blank, and a bare ','
// makes a list. A string that begins with '@' is written with a second '@' in front.

#include "chooser/settingsini.h"

#include <QList>
#include <QStringList>

namespace vorrin {

namespace {

// A logical line: [start, end), and where its first '=' outside quotes is (-1: none).
struct Line {
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype equals = -1;
};

bool isLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

// Blanks, tabs and line breaks: what a line may begin with, and a comment be followed by.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || isLineBreak(c);
}

// The next logical line from `at`, which it moves past; false at the end of the text.
bool nextLine(const QByteArray &text, qsizetype &at, Line &line)
{
    const qsizetype size = text.size();
    qsizetype start = at;
    while (start < size && isBlank(text[start]))
        ++start;
    qsizetype equals = -1;
    bool quoted = false;
    qsizetype i = start;
    while (i < size) {
        const char c = text[i++];
        if (c == '=') {
            if (!quoted && equals < 0)
                equals = i - 1;
        } else if (isLineBreak(c)) {
            if (!quoted) {
                --i;
                break;
            }
        } else if (c == '\\') {
            if (i < size) {
                const char escaped = text[i++];
                if (i < size && isLineBreak(escaped) && isLineBreak(text[i]) && text[i] != escaped)
                    ++i;
            }
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ';') {
            if (i == start + 1) {
                while (i < size && !isLineBreak(text[i]))
                    ++i;
                while (i < size && isBlank(text[i]))
                    ++i;
                start = i;
            } else if (!quoted) {
                --i;
                break;
            }
        }
    }
    at = i;
    line = {start, i, equals};
    return i > start;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A section's or key's name: '\' stands for '/', %XX and %UXXXX for that character, and any
// other byte for the Latin-1 character of that number.
QString unescapedName(QByteArrayView name)
{
    QString result;
    qsizetype i = 0;
    while (i < name.size()) {
        const char c = name[i];
        if (c == '\\') {
            result += QLatin1Char('/');
            ++i;
            continue;
        }
        const qsizetype digitsAt
            = c == '%' && i + 1 < name.size() && name[i + 1] == 'U' ? i + 2 : i + 1;
        const qsizetype digits = digitsAt == i + 2 ? 4 : 2;
        bool ok = c == '%' && digitsAt + digits <= name.size();
        int value = 0;
        for (qsizetype d = 0; ok && d < digits; ++d) {
            const int digit = hexValue(name[digitsAt + d]);
            ok = digit >= 0;
            value = value * 16 + digit;
        }
        if (!ok) {
            result += QLatin1Char(c);
            ++i;
            continue;
        }
        result += QChar(char16_t(value));
        i = digitsAt + digits;
    }
    return result;
}

// Blanks and tabs at the end of `value`, but not before `keep`.
void chopBlanks(QString &value, qsizetype keep)
{
    while (value.size() > keep
           && (value.endsWith(QLatin1Char(' ')) || value.endsWith(QLatin1Char('\t'))))
        value.chop(1);
}

char16_t simpleEscape(char c)
{
    switch (c) {
    case 'a':
        return u'\a';
    case 'b':
        return u'\b';
    case 'f':
        return u'\f';
    case 'n':
        return u'\n';
    case 'r':
        return u'\r';
    case 't':
        return u'\t';
    case 'v':
        return u'\v';
    case '"':
        return u'"';
    case '?':
        return u'?';
    case '\'':
        return u'\'';
    case '\\':
        return u'\\';
    default:
        return 0;
    }
}

// A value's text: one string, or the strings of a list when a ',' outside quotes parts it.
struct Value {
    QString text;
    QStringList list;
    bool isList = false;
};

Value unescapedValue(QByteArrayView value)
{
    Value result;
    QString &text = result.text;
    bool inQuotes = false;
    bool quoted = false; // the current string had quotes: its blanks are its own
    qsizetype i = 0;
    const qsizetype size = value.size();
    const auto skipBlanks = [&] {
        while (i < size && (value[i] == ' ' || value[i] == '\t'))
            ++i;
    };
    skipBlanks();
    qsizetype keep = 0; // blanks before this index were escaped or quoted
    bool chop = true;
    while (i < size) {
        const char c = value[i];
        if (c == '\\') {
            if (++i == size) {
                chop = false; // a lone backslash at the end stands for nothing, and keeps blanks
                break;
            }
            const char escape = value[i++];
            if (const char16_t simple = simpleEscape(escape)) {
                text += QChar(simple);
            } else if (escape == 'x' || (escape >= '0' && escape <= '7')) {
                const int base = escape == 'x' ? 16 : 8;
                unsigned number = escape == 'x' ? 0 : unsigned(escape - '0');
                if (escape == 'x' && (i == size || hexValue(value[i]) < 0)) {
                    keep = text.size(); // "\x" without digits stands for nothing
                    continue;
                }
                // Any number of digits; the character is the number's low 16 bits.
                while (i < size && hexValue(value[i]) >= 0 && hexValue(value[i]) < base)
                    number = (number * unsigned(base) + unsigned(hexValue(value[i++]))) & 0xFFFF;
                text += QChar(char16_t(number));
            } else if (isLineBreak(escape)) {
                if (i < size && isLineBreak(value[i]) && value[i] != escape)
                    ++i;
            }
            keep = text.size();
        } else if (c == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) {
                skipBlanks();
                keep = text.size();
            }
        } else if (c == ',' && !inQuotes) {
            if (!quoted)
                chopBlanks(text, keep);
            result.isList = true;
            result.list.append(text);
            text.clear();
            quoted = false;
            ++i;
            skipBlanks();
            keep = 0;
        } else {
            qsizetype j = i + 1;
            while (j < size && value[j] != '\\' && value[j] != '"' && value[j] != ',')
                ++j;
            text += QString::fromUtf8(value.sliced(i, j - i));
            i = j;
        }
    }
    if (chop && !quoted)
        chopBlanks(text, keep);
    if (result.isList)
        result.list.append(text);
    return result;
}

// What QVariant's toString() gives for a value QSettings has read: a string that begins with
// "@@" stood for one with a single '@'; "@String(...)" and "@ByteArray(...)" hold text; the
// other "@Type(...)" forms are no string.
QString stringOf(const QString &value)
{
    if (!value.startsWith(QLatin1Char('@')))
        return value;
    if (value.endsWith(QLatin1Char(')'))) {
        for (const QLatin1String kind : {QLatin1String("@String("), QLatin1String("@ByteArray(")}) {
            if (value.startsWith(kind)) {
                const QString inner = value.mid(kind.size(), value.size() - kind.size() - 1);
                return kind == QLatin1String("@String(") ? inner
                                                         : QString::fromUtf8(inner.toLatin1());
            }
        }
        for (const char *kind :
             {"@Variant(", "@DateTime(", "@Rect(", "@Size(", "@Point(", "@Invalid("}) {
            if (value.startsWith(QLatin1String(kind)))
                return QString();
        }
    }
    return value.startsWith(QLatin1String("@@")) ? value.mid(1) : value;
}

// The section a header line names, with a '/' after it; empty for [General].
QString sectionOf(QByteArrayView header)
{
    qsizetype close = header.indexOf(']');
    if (close < 0)
        close = header.size();
    const QByteArray name = header.sliced(1, close - 1).toByteArray().trimmed();
    if (name.compare("general", Qt::CaseInsensitive) == 0)
        return QString();
    if (name.compare("%general", Qt::CaseInsensitive) == 0)
        return QString::fromLatin1(name.mid(1)) + QLatin1Char('/');
    return unescapedName(name) + QLatin1Char('/');
}

// Where the key is in the text: every line that sets it, and the end of the first header of
// its section (-1 where there is none).
struct Found {
    QList<Line> lines;
    qsizetype header = -1;
};

qsizetype afterByteOrderMark(const QByteArray &text)
{
    return text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
}

Found find(const QByteArray &text, const QString &section, const QString &key)
{
    const QString wantedSection = section + QLatin1Char('/');
    Found found;
    QString current;
    qsizetype at = afterByteOrderMark(text);
    Line line;
    while (nextLine(text, at, line)) {
        const QByteArrayView content(text.constData() + line.start, line.end - line.start);
        if (content.startsWith('[')) {
            current = sectionOf(content);
            if (current == wantedSection && found.header < 0)
                found.header = line.end;
            continue;
        }
        if (line.equals < 0 || current != wantedSection)
            continue;
        qsizetype keyEnd = line.equals;
        while (keyEnd > line.start && (text[keyEnd - 1] == ' ' || text[keyEnd - 1] == '\t'))
            --keyEnd;
        if (unescapedName(QByteArrayView(text.constData() + line.start, keyEnd - line.start))
            == key)
            found.lines.append(line);
    }
    return found;
}

// The value as QSettings writes a string: C escapes for control characters, a hex digit after
// a hex or NUL escape escaped too (the reader would take it into the number), UTF-8 for the
// rest, and quotes where the reader would otherwise part it or lose blanks.
QByteArray escapedValue(const QString &value)
{
    const QString text = value.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + value : value;
    QString escaped;
    bool needsQuotes = false;
    bool escapeHexDigit = false;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        needsQuotes = needsQuotes || c == ';' || c == ',' || c == '=';
        if (escapeHexDigit && c < 0x80 && hexValue(char(c)) >= 0) {
            escaped += QStringLiteral("\\x") + QString::number(c, 16);
            continue;
        }
        escapeHexDigit = false;
        const char *named = nullptr;
        switch (c) {
        case u'\a':
            named = "\\a";
            break;
        case u'\b':
            named = "\\b";
            break;
        case u'\f':
            named = "\\f";
            break;
        case u'\n':
            named = "\\n";
            break;
        case u'\r':
            named = "\\r";
            break;
        case u'\t':
            named = "\\t";
            break;
        case u'\v':
            named = "\\v";
            break;
        case u'"':
            named = "\\\"";
            break;
        case u'\\':
            named = "\\\\";
            break;
        default:
            break;
        }
        if (named) {
            escaped += QLatin1String(named);
        } else if (c == 0) {
            escaped += QStringLiteral("\\0");
            escapeHexDigit = true;
        } else if (c <= 0x1F) {
            escaped += QStringLiteral("\\x") + QString::number(c, 16);
            escapeHexDigit = true;
        } else {
            escaped += ch;
        }
    }
    if (needsQuotes || escaped.startsWith(QLatin1Char(' ')) || escaped.endsWith(QLatin1Char(' ')))
        escaped = QLatin1Char('"') + escaped + QLatin1Char('"');
    return escaped.toUtf8();
}

// Past the line break that ends the physical line `at` is on (a comment may come first).
qsizetype nextLineStart(const QByteArray &text, qsizetype at)
{
    while (at < text.size() && !isLineBreak(text[at]))
        ++at;
    if (at < text.size()) {
        const char first = text[at++];
        if (at < text.size() && isLineBreak(text[at]) && text[at] != first)
            ++at;
    }
    return at;
}

} // namespace

std::optional<QString> iniValue(const QByteArray &text, const QString &section, const QString &key)
{
    const Found found = find(text, section, key);
    if (found.lines.isEmpty())
        return std::nullopt;
    const Line &last = found.lines.last();
    const Value value = unescapedValue(
        QByteArrayView(text.constData() + last.equals + 1, last.end - last.equals - 1));
    if (!value.isList)
        return stringOf(value.text);
    // A list of one string is that string; any other list is no string.
    return value.list.size() == 1 ? stringOf(value.list.first()) : QString();
}

QByteArray withIniValue(const QByteArray &text, const QString &section, const QString &key,
                        const QString &value)
{
    const Found found = find(text, section, key);
    const QByteArray setting = key.toLatin1() + '=' + escapedValue(value) + '\n';
    QByteArray result;
    result.reserve(text.size() + setting.size() + section.size() + 4);
    qsizetype copied = 0;
    qsizetype insertAt = found.header < 0 ? -1 : nextLineStart(text, found.header);
    const auto insertIfDue = [&](qsizetype upTo) {
        if (insertAt >= copied && insertAt <= upTo) {
            result += text.mid(copied, insertAt - copied);
            if (insertAt == text.size() && !text.isEmpty() && !isLineBreak(text.back()))
                result += '\n';
            result += setting;
            copied = insertAt;
            insertAt = -1;
        }
    };
    for (const Line &line : found.lines) {
        // The blanks it was indented by go with it.
        qsizetype from = line.start;
        while (from > copied && (text[from - 1] == ' ' || text[from - 1] == '\t'))
            --from;
        if (from > 0 && !isLineBreak(text[from - 1]))
            from = line.start;
        insertIfDue(from);
        result += text.mid(copied, from - copied);
        copied = line.end;
        // The line's own break goes with it; a comment after the value stays.
        if (copied < text.size() && isLineBreak(text[copied]))
            copied = nextLineStart(text, copied);
    }
    insertIfDue(text.size());
    result += text.mid(copied);
    if (found.header < 0) {
        if (!result.isEmpty() && !isLineBreak(result.back()))
            result += '\n';
        if (!result.isEmpty())
            result += '\n';
        result += '[' + section.toLatin1() + "]\n" + setting;
    }
    return result;
}

} // namespace vorrin
