#include "sourceuses.h"

#include <QStringList>

namespace vorrin::windowsqt {

namespace {

bool isIdentifierStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool isIdentifierChar(char c)
{
    return isIdentifierStart(c) || (c >= '0' && c <= '9');
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// Walks a text byte by byte, counting its lines. Past the end it reads '\0'.
class Reader
{
public:
    explicit Reader(QByteArrayView text) : text(text) { }

    bool atEnd() const { return at >= text.size(); }
    char peek(qsizetype ahead = 0) const
    {
        return at + ahead < text.size() ? text[at + ahead] : '\0';
    }
    int line() const { return lines; }

    char next()
    {
        const char c = text[at++];
        if (c == '\n')
            ++lines;
        return c;
    }
    // Steps past `word` where the text goes on with it.
    bool skip(QByteArrayView word)
    {
        if (!text.sliced(at).startsWith(word))
            return false;
        for (qsizetype n = 0; n < word.size(); ++n)
            next();
        return true;
    }
    // To just past the next `end`, or to the end of the text.
    void skipPast(QByteArrayView end)
    {
        while (!atEnd() && !skip(end))
            next();
    }
    // To the end of the line, which stays to be read.
    void skipLine()
    {
        while (!atEnd() && peek() != '\n')
            next();
    }
    void skipBlanks()
    {
        while (isBlank(peek()))
            next();
    }
    QString word()
    {
        const qsizetype start = at;
        while (isIdentifierChar(peek()))
            next();
        return QString::fromLatin1(text.sliced(start, at - start));
    }

private:
    QByteArrayView text;
    qsizetype at = 0;
    int lines = 1;
};

// A literal's rest after its opening quote, past escapes: a line end closes an unclosed one,
// as far as the compiler would read it.
void skipQuoted(Reader &reader, char quote)
{
    while (!reader.atEnd() && reader.peek() != '\n') {
        const char c = reader.next();
        if (c == quote)
            return;
        if (c == '\\' && !reader.atEnd())
            reader.next();
    }
}

// A raw string's rest after R": its delimiter up to '(', then everything to ')', the delimiter
// and '"'.
void skipRawString(Reader &reader)
{
    QByteArray end(")");
    while (!reader.atEnd() && reader.peek() != '(' && reader.peek() != '\n')
        end += reader.next();
    end += '"';
    reader.skipPast(end);
}

// A number, with its digit separators (1'000) and suffixes.
void skipNumber(Reader &reader)
{
    while (isIdentifierChar(reader.peek()) || reader.peek() == '.'
           || (reader.peek() == '\'' && isIdentifierChar(reader.peek(1))))
        reader.next();
}

// A directive's rest after its '#': the path of an #include, #include_next or #import; any
// other directive's words are read as code.
void readDirective(Reader &reader, QList<SourceUse> &uses)
{
    reader.skipBlanks();
    const QString directive = reader.word();
    if (directive != QLatin1String("include") && directive != QLatin1String("include_next")
        && directive != QLatin1String("import"))
        return;
    reader.skipBlanks();
    const char open = reader.peek();
    if (open != '<' && open != '"')
        return;
    const char close = open == '<' ? '>' : '"';
    reader.next();
    QByteArray path;
    while (!reader.atEnd() && reader.peek() != close && reader.peek() != '\n')
        path += reader.next();
    reader.skip(QByteArrayView(&close, 1));
    uses.append({SourceUse::Kind::Include, QString::fromUtf8(path), reader.line()});
}

bool isRawStringPrefix(const QString &word)
{
    static const QStringList prefixes{QStringLiteral("R"), QStringLiteral("LR"),
                                      QStringLiteral("uR"), QStringLiteral("UR"),
                                      QStringLiteral("u8R")};
    return prefixes.contains(word);
}

// The words of a find_package call after its name, and the Qt components among them.
void readFindPackage(Reader &reader, QList<SourceUse> &uses)
{
    while (isBlank(reader.peek()) || reader.peek() == '\n')
        reader.next();
    if (!reader.skip("("))
        return;
    QStringList words;
    while (!reader.atEnd() && reader.peek() != ')') {
        if (reader.peek() == '#') {
            reader.skipLine();
        } else if (isIdentifierChar(reader.peek())) {
            const int line = reader.line();
            const QString word = reader.word();
            const bool qt = !words.isEmpty()
                && (words.first() == QLatin1String("Qt6") || words.first() == QLatin1String("Qt"));
            if (qt)
                uses.append({SourceUse::Kind::Target, QStringLiteral("Qt6::") + word, line});
            words.append(word);
        } else {
            reader.next();
        }
    }
}

} // namespace

QList<SourceUse> cppUses(QByteArrayView text)
{
    QList<SourceUse> uses;
    Reader reader(text);
    bool lineStart = true;
    while (!reader.atEnd()) {
        const char c = reader.peek();
        if (c == '\n') {
            reader.next();
            lineStart = true;
            continue;
        }
        if (isBlank(c)) {
            reader.next();
            continue;
        }
        const bool directive = lineStart && c == '#';
        lineStart = false;
        if (reader.skip("//")) {
            reader.skipLine();
        } else if (reader.skip("/*")) {
            reader.skipPast("*/");
        } else if (directive) {
            reader.next();
            readDirective(reader, uses);
        } else if (c == '"' || c == '\'') {
            reader.next();
            skipQuoted(reader, c);
        } else if (c >= '0' && c <= '9') {
            skipNumber(reader);
        } else if (isIdentifierStart(c)) {
            const int line = reader.line();
            const QString word = reader.word();
            if (reader.peek() == '"' && isRawStringPrefix(word)) {
                reader.next();
                skipRawString(reader);
            } else {
                uses.append({SourceUse::Kind::Identifier, word, line});
            }
        } else {
            reader.next();
        }
    }
    return uses;
}

QList<SourceUse> cmakeUses(QByteArrayView text)
{
    QList<SourceUse> uses;
    Reader reader(text);
    bool quoted = false;
    while (!reader.atEnd()) {
        const char c = reader.peek();
        if (c == '#' && !quoted) {
            if (reader.skip("#[["))
                reader.skipPast("]]");
            else
                reader.skipLine();
        } else if (c == '"') {
            reader.next();
            quoted = !quoted;
        } else if (c == '\\') {
            reader.next();
            if (!reader.atEnd())
                reader.next();
        } else if (isIdentifierChar(c)) {
            const int line = reader.line();
            const QString word = reader.word();
            if ((word == QLatin1String("Qt6") || word == QLatin1String("Qt")) && reader.skip("::")
                && isIdentifierStart(reader.peek()))
                uses.append(
                    {SourceUse::Kind::Target, word + QStringLiteral("::") + reader.word(), line});
            else if (!quoted
                     && word.compare(QLatin1String("find_package"), Qt::CaseInsensitive) == 0)
                readFindPackage(reader, uses);
        } else {
            reader.next();
        }
    }
    return uses;
}

} // namespace vorrin::windowsqt
