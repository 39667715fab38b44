#include "check.h"

#include "arguments.h"
#include "levelscan.h"
#include "model/nibtable.h"
#include "options.h"
#include "output.h"
#include "standardstreams.h"

#include <QByteArrayList>

namespace vorrin {

// The report is built as bytes: every word of it is ASCII, the same in any terminal's
// encoding, and only the file's name needs converting, once.
namespace {

constexpr char before[] = "what the editor held before (at start-up, the empty walled level)";

QByteArray number(qint64 n)
{
    return QByteArray::number(n);
}

QByteArray counted(qint64 count, const char *one, const char *many)
{
    return number(count) + ' ' + (count == 1 ? one : many);
}

bool printable(char c)
{
    return c >= 0x20 && c < 0x7f;
}

// Two hexadecimal digits, in the case given.
QByteArray hexByte(char c, const char *digits)
{
    const auto byte = uchar(c);
    const char pair[] = {digits[byte >> 4], digits[byte & 0xf]};
    return QByteArray(pair, 2);
}

// A code as a designer can find it in a text editor.
QByteArray describeCode(char c)
{
    if (c == '\t')
        return QByteArrayLiteral("a tab");
    if (printable(c))
        return '"' + QByteArray(1, c) + '"';
    return "the byte 0x" + hexByte(c, "0123456789ABCDEF");
}

QByteArray unknownCodeHint(char c)
{
    if (c >= 'a' && c <= 'z' && nibIndex(char(c - 'a' + 'A')) >= 0)
        return " (codes are capital letters: \"" + QByteArray(1, char(c - 'a' + 'A')) + "\"?)";
    return {};
}

// The start of a line, with what cannot be shown written as escapes.
QByteArray preview(const LevelScan::Line &line)
{
    QByteArray text = " \"";
    for (char c : line.shown()) {
        if (c == '\t')
            text += "\\t";
        else if (printable(c))
            text += c;
        else
            text += "\\x" + hexByte(c, "0123456789abcdef");
    }
    if (line.length > gridColumns)
        text += "...";
    return text + '"';
}

QByteArray passedOverRow(const LevelScan::Line &line)
{
    QByteArray row = "line " + number(line.number) + " passed over: ";
    if (line.length == 0)
        return row + "empty";
    row += counted(line.length, "character", "characters") + preview(line);
    if (line.length == gridColumns + 1 && line.endsInBlank)
        row += ", one more than a row: it ends in a blank, and the rows after it move up by one";
    return row;
}

// The rows a file with rowCount usable lines leaves as they were.
QByteArray rowsKept(qint64 rowCount)
{
    if (rowCount + 1 == gridRows)
        return "row " + number(gridRows) + " keeps";
    return "rows " + number(rowCount + 1) + " to " + number(gridRows) + " keep";
}

// What the editor reads alike but Save writes otherwise: worth knowing, never a fault.
void addNotes(QByteArrayList &details, const LevelScan &scan)
{
    const LevelLines::Ends &ends = scan.lineEnds();
    QByteArrayList others;
    if (ends.lineFeed > 0)
        others.append(counted(ends.lineFeed, "line end is a line feed alone",
                              "line ends are a line feed alone"));
    if (ends.carriageReturn > 0)
        others.append(counted(ends.carriageReturn, "line end is a carriage return alone",
                              "line ends are a carriage return alone"));
    if (!others.isEmpty())
        details.append("note: " + others.join(", ")
                       + "; the editor takes these as line ends too, and Save writes a carriage "
                         "return and a line feed");
    if (scan.startsWithByteOrderMark())
        details.append("note: the file begins with a byte-order mark, which the editor skips; "
                       "Save writes none");
}

// Whether every code of a row is a nib's, the usual case: one look-up a code and no branch.
bool allKnown(const LevelScan::Row &row)
{
    // -1, outside the table, has every bit set. Four codes a step: the loop costs more than
    // the look-ups otherwise.
    static_assert(gridColumns % 4 == 0);
    const auto index = [&row](int column) { return nibIndexOfByte[uchar(row.codes[column])]; };
    int any = 0;
    for (int column = 0; column < gridColumns; column += 4)
        any |= index(column) | index(column + 1) | index(column + 2) | index(column + 3);
    return any >= 0;
}

} // namespace

struct Report {
    bool whole = false;
    QByteArray lines; // each ends in a line feed
};

namespace {

// `name` is the file's name as a line shows it.
Report reportOf(const QByteArray &name, const LevelScan &scan)
{
    Report report;
    const qint64 rowCount = scan.rows().size();

    QByteArrayList codeRows;
    qint64 unknownCodes = 0;
    for (qint64 r = 0; r < rowCount; ++r) {
        const LevelScan::Row &row = scan.rows()[r];
        if (allKnown(row))
            continue;
        for (int column = 0; column < gridColumns; ++column) {
            const char code = row.codes[column];
            if (nibIndex(code) >= 0)
                continue;
            if (++unknownCodes <= LevelScan::keptLines)
                codeRows.append("row " + number(r + 1) + ", column " + number(column + 1)
                                + " (line " + number(row.line) + "): " + describeCode(code)
                                + " is not a nib code" + unknownCodeHint(code));
        }
    }
    if (unknownCodes > LevelScan::keptLines)
        codeRows.append("... and " + counted(unknownCodes - LevelScan::keptLines, "code", "codes")
                        + " more outside the nib table");

    report.whole = scan.full() && unknownCodes == 0;
    if (report.whole) {
        constexpr char whole[] = ": whole level: all 15 rows filled with known codes\n";
        report.lines.reserve(name.size() + qsizetype(sizeof whole));
        report.lines.append(name).append(whole);
    } else {
        QByteArrayList summary;
        if (scan.size() == 0)
            summary.append("the file is empty");
        else if (!scan.full())
            summary.append(number(rowCount) + " of " + number(gridRows) + " rows filled");
        if (unknownCodes > 0)
            summary.append(counted(unknownCodes, "code", "codes") + " outside the nib table");
        report.lines = name + ": not a whole level: " + summary.join("; ") + '\n';
    }

    QByteArrayList details;
    if (rowCount == 0)
        details.append(QByteArray("no usable line (exactly 20 characters): the editor changes "
                                  "nothing, every row keeps ")
                       + before);
    else if (!scan.full())
        details.append(counted(rowCount, "usable line", "usable lines")
                       + " (exactly 20 characters) fill rows 1 to " + number(rowCount) + "; "
                       + rowsKept(rowCount) + ' ' + before);

    for (const LevelScan::Line &line : scan.passedOver())
        details.append(passedOverRow(line));
    if (scan.passedOverCount() > scan.passedOver().size())
        details.append(
            "... and "
            + counted(scan.passedOverCount() - scan.passedOver().size(), "more line", "more lines")
            + " passed over");
    details.append(codeRows);

    if (scan.nonEmptyLinesAfter() > 0)
        details.append("after row 15 (line " + number(scan.lastRowLine())
                       + ") the editor ignores the rest: "
                       + counted(scan.linesAfter(), "more line", "more lines") + ", "
                       + number(scan.usableLinesAfter()) + " of them 20 characters long");

    addNotes(details, scan);

    for (const QByteArray &detail : std::as_const(details))
        report.lines.append("  ").append(detail).append('\n');
    return report;
}

// Streams the file through the scan, within the editor's own size limit.
std::optional<Failure> scanFile(const QString &level, LevelScan &scan)
{
    if (auto failure = readLevelSource(level, [&scan](const char *bytes, qsizetype size) {
            scan.add(bytes, size);
            return true;
        }))
        return failure;
    scan.finish();
    return std::nullopt;
}

} // namespace

int runCheck(const Options &options)
{
    bool unreadable = false;
    bool notWhole = false;
    for (const QString &level : options.levels) {
        LevelScan scan;
        if (const auto failure = scanFile(level, scan)) {
            printError(sourceFailure(level, *failure));
            unreadable = true;
            continue;
        }
        const Report report = reportOf(shownName(sourceName(level)), scan);
        printResults(report.lines);
        notWhole = notWhole || !report.whole;
    }
    return unreadable ? exitTrouble : notWhole ? exitNotWhole : exitSuccess;
}

} // namespace vorrin
