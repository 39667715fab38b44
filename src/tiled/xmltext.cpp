#include "tiled/xmltext.h"

#include "tiled/mapbounds.h"

#include <QStringConverter>

#include <optional>

namespace vorrin {

namespace {

// Line breaks as the XML reader counts them: "\r\n", "\r" and "\n" each end one line.
int linesIn(QStringView text)
{
    int lines = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n'
            || (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n')))
            ++lines;
    }
    return lines;
}

QString atLine(int line, const QString &reason)
{
    return QStringLiteral("line %1: %2").arg(line).arg(reason);
}

// An element's name as it stands after its '<', shortened for a message.
QString elementName(QStringView tag)
{
    qsizetype end = 0;
    while (end < tag.size() && end < 40 && !tag[end].isSpace() && tag[end] != u'/'
           && tag[end] != u'>')
        ++end;
    return tag.first(end).toString();
}

// Counts elements and each start tag's attributes (its '=' outside quoted values) as the
// reader will meet them. Comments, CDATA sections, processing instructions and end tags hold
// none. A DTD ends the count: the reader refuses it before any element (readToRoot), and
// elsewhere a "<!" that opens neither a comment nor CDATA is an error where it stands.
Result<void> withinBounds(QStringView text)
{
    int elements = 0;
    int line = 1;
    qsizetype at = 0;
    // Moves past the next `end`, or to the end of the text.
    const auto skipPast = [&](QStringView end) {
        const qsizetype found = text.indexOf(end, at);
        const qsizetype stop = found < 0 ? text.size() : found + end.size();
        line += linesIn(text.sliced(at, stop - at));
        at = stop;
    };
    for (;;) {
        const qsizetype open = text.indexOf(u'<', at);
        if (open < 0)
            return {};
        line += linesIn(text.sliced(at, open - at));
        at = open + 1;
        const QStringView rest = text.sliced(at);
        if (rest.startsWith(u"!--")) {
            skipPast(u"-->");
        } else if (rest.startsWith(u"![CDATA[")) {
            skipPast(u"]]>");
        } else if (rest.startsWith(u'!')) {
            return {};
        } else if (rest.startsWith(u'?')) {
            skipPast(u"?>");
        } else if (rest.startsWith(u'/')) {
            skipPast(u">");
        } else {
            if (++elements > elementLimit)
                return atLine(line, tooManyElements());
            const int tagLine = line;
            int attributes = 0;
            QChar quote;
            while (at < text.size()) {
                const QChar c = text[at++];
                if (c == u'\n' || (c == u'\r' && (at == text.size() || text[at] != u'\n')))
                    ++line;
                if (!quote.isNull()) {
                    if (c == quote)
                        quote = QChar();
                } else if (c == u'"' || c == u'\'') {
                    quote = c;
                } else if (c == u'=') {
                    if (++attributes > attributeLimit)
                        return atLine(tagLine, tooManyAttributes(elementName(rest)));
                } else if (c == u'>') {
                    break;
                }
            }
        }
    }
}

// The encoding an XML declaration at the start names, or empty.
QByteArray declaredEncoding(const QByteArray &bytes)
{
    if (!bytes.startsWith("<?xml"))
        return QByteArray();
    const QByteArray declaration = bytes.left(bytes.indexOf("?>"));
    const qsizetype name = declaration.indexOf("encoding");
    if (name < 0)
        return QByteArray();
    const QByteArray rest = declaration.mid(name + 8).trimmed();
    if (!rest.startsWith('='))
        return QByteArray();
    const QByteArray value = rest.mid(1).trimmed();
    if (value.isEmpty() || (value[0] != '"' && value[0] != '\''))
        return QByteArray();
    const qsizetype close = value.indexOf(value[0], 1);
    return close < 0 ? QByteArray() : value.mid(1, close - 1);
}

} // namespace

Result<void> xmlText(const QByteArray &bytes, const QString &what, QString &text)
{
    // A byte-order mark or the width of the first '<' tells UTF-16 and UTF-32 apart; text in
    // bytes names its encoding in its declaration.
    std::optional<QStringConverter::Encoding> encoding
        = QStringConverter::encodingForData(bytes, u'<');
    if (!encoding) {
        const QByteArray named = declaredEncoding(bytes);
        encoding = named.isEmpty() ? QStringConverter::Utf8
                                   : QStringConverter::encodingForName(named.constData());
        if (encoding != QStringConverter::Utf8 && encoding != QStringConverter::Latin1)
            return QStringLiteral("not a TMX %1: its encoding \"%2\" is not one read here; "
                                  "Tiled writes UTF-8")
                .arg(what, QString::fromLatin1(named));
    }
    QStringDecoder decode(*encoding);
    text = decode(bytes);
    return withinBounds(text);
}

} // namespace vorrin
