#include "arguments.h"

namespace vorrin {

namespace {

constexpr char16_t firstCarriedByte = 0xDC80;

bool continuation(uchar byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence that starts at text, or 0 if none does: no
// overlong forms, no surrogates, nothing past U+10FFFF.
qsizetype sequenceLength(const uchar *text, qsizetype left)
{
    const uchar lead = text[0];
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    uchar low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else
        return 0;
    if (left < length || text[1] < low || text[1] > high)
        return 0;
    for (qsizetype i = 2; i < length; ++i) {
        if (!continuation(text[i]))
            return 0;
    }
    return length;
}

} // namespace

// Runs of valid UTF-8 are decoded whole; only a byte outside one is carried on its own.
QString carriedText(QByteArrayView bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    // Most names are ASCII all through, which needs no look at sequences.
    qsizetype i = 0;
    while (i < bytes.size() && data[i] < 0x80)
        ++i;
    if (i == bytes.size())
        return QString::fromLatin1(bytes);
    QString text;
    qsizetype run = 0; // where the current run of valid UTF-8 began
    while (i < bytes.size()) {
        const qsizetype length = sequenceLength(data + i, bytes.size() - i);
        if (length > 0) {
            i += length;
            continue;
        }
        text += QString::fromUtf8(bytes.constData() + run, i - run);
        text += QChar(char16_t(firstCarriedByte + (data[i] - 0x80)));
        run = ++i;
    }
    if (run == 0)
        return QString::fromUtf8(bytes);
    return text.append(QString::fromUtf8(bytes.constData() + run, bytes.size() - run));
}

namespace {

// Whether a code unit can carry a byte: it does unless it is the low half of a pair.
bool mayCarry(char16_t c)
{
    return c >= firstCarriedByte && c <= 0xDCFF;
}

// A byte carried in an unpaired surrogate, or -1.
int carriedByte(const QString &text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    const bool paired = i > 0 && text[i - 1].isHighSurrogate();
    if (!mayCarry(c) || paired)
        return -1;
    return 0x80 + (c - firstCarriedByte);
}

} // namespace

// Runs without a carried byte are encoded whole.
QByteArray carriedBytes(const QString &argument)
{
    const QChar *text = argument.constData();
    qsizetype i = 0;
    while (i < argument.size() && text[i].unicode() < 0x80)
        ++i;
    if (i == argument.size())
        return argument.toLatin1(); // ASCII, the usual name, is its own UTF-8
    while (i < argument.size() && !mayCarry(text[i].unicode()))
        ++i;
    if (i == argument.size())
        return argument.toUtf8();
    QByteArray bytes;
    qsizetype run = 0;
    for (; i < argument.size(); ++i) {
        const int byte = carriedByte(argument, i);
        if (byte < 0)
            continue;
        bytes += QStringView(argument).sliced(run, i - run).toUtf8();
        bytes.append(char(byte));
        run = i + 1;
    }
    if (run == 0)
        return argument.toUtf8();
    return bytes + QStringView(argument).sliced(run).toUtf8();
}

// Runs that need no escape are copied whole; text that needs none is returned as it is.
QString shown(const QString &text)
{
    const QChar *units = text.constData();
    QString line;
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = units[i].unicode();
        if (c - 0x20u < 0x5Fu) // printable ASCII, the usual, in one comparison
            continue;
        if (c > 0x9F && !mayCarry(c))
            continue; // decided without looking at the neighbour
        const int byte = carriedByte(text, i);
        const bool control = byte >= 0 || c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F);
        if (!control)
            continue;
        line += QStringView(text).sliced(run, i - run);
        run = i + 1;
        if (c == '\n')
            line += QStringLiteral("\\n");
        else if (c == '\t')
            line += QStringLiteral("\\t");
        else if (c == '\r')
            line += QStringLiteral("\\r");
        else {
            // A C1 control is written as its UTF-8 bytes, like any other byte shown.
            const QByteArray bytes
                = byte >= 0 ? QByteArray(1, char(byte)) : QString(text[i]).toUtf8();
            for (char b : bytes)
                line += QStringLiteral("\\x%1").arg(uchar(b), 2, 16, QLatin1Char('0'));
        }
    }
    if (run == 0)
        return text;
    return line.append(QStringView(text).sliced(run));
}

} // namespace vorrin
