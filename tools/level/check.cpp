#include "check.h"

#include "arguments.h"
#include "levelscan.h"
#include "model/nibtable.h"
#include "options.h"
#include "output.h"
#include "standardstreams.h"

#include <QStringList>

namespace vorrin {

namespace {

const auto indent = QStringLiteral("  ");
const auto before
    = QStringLiteral("what the editor held before (at start-up, the empty walled level)");

QString counted(qint64 count, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

bool printable(char c)
{
    return c >= 0x20 && c < 0x7f;
}

QString hex(char c)
{
    return QStringLiteral("0x")
        + QString::number(uchar(c), 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

// A code as a designer can find it in a text editor.
QString describeCode(char c)
{
    if (c == '\t')
        return QStringLiteral("a tab");
    if (printable(c))
        return QStringLiteral("\"%1\"").arg(QLatin1Char(c));
    return QStringLiteral("the byte %1").arg(hex(c));
}

QString unknownCodeHint(char c)
{
    if (c >= 'a' && c <= 'z' && nibIndex(char(c - 'a' + 'A')) >= 0)
        return QStringLiteral(" (codes are capital letters: \"%1\"?)")
            .arg(QLatin1Char(c - 'a' + 'A'));
    return {};
}

// The start of a line, with what cannot be shown written as escapes.
QString preview(const LevelScan::Line &line)
{
    QString text;
    for (char c : line.shown()) {
        if (c == '\t')
            text += QStringLiteral("\\t");
        else if (printable(c))
            text += QLatin1Char(c);
        else
            text += QStringLiteral("\\x%1").arg(uchar(c), 2, 16, QLatin1Char('0'));
    }
    if (line.length > gridColumns)
        text += QStringLiteral("...");
    return QStringLiteral(" \"%1\"").arg(text);
}

QString passedOverRow(const LevelScan::Line &line)
{
    QString row = QStringLiteral("line %1 passed over: ").arg(line.number);
    if (line.length == 0)
        return row + QStringLiteral("empty");
    row += counted(line.length, "character", "characters") + preview(line);
    if (line.length == gridColumns + 1 && line.endsInBlank)
        row += QStringLiteral(", one more than a row: it ends in a blank, and the rows after it "
                              "move up by one");
    return row;
}

// The rows a file with rowCount usable lines leaves as they were.
QString rowsKept(qint64 rowCount)
{
    if (rowCount + 1 == gridRows)
        return QStringLiteral("row %1 keeps").arg(gridRows);
    return QStringLiteral("rows %1 to %2 keep").arg(rowCount + 1).arg(gridRows);
}

// What the editor reads alike but Save writes otherwise: worth knowing, never a fault.
QStringList notesOn(const LevelScan &scan)
{
    QStringList notes;
    const LevelLines::Ends &ends = scan.lineEnds();
    QStringList others;
    if (ends.lineFeed > 0)
        others.append(counted(ends.lineFeed, "line end is a line feed alone",
                              "line ends are a line feed alone"));
    if (ends.carriageReturn > 0)
        others.append(counted(ends.carriageReturn, "line end is a carriage return alone",
                              "line ends are a carriage return alone"));
    if (!others.isEmpty())
        notes.append(QStringLiteral("note: %1; the editor takes these as line ends too, and "
                                    "Save writes a carriage return and a line feed")
                         .arg(others.join(QStringLiteral(", "))));
    if (scan.startsWithByteOrderMark())
        notes.append(QStringLiteral("note: the file begins with a byte-order mark, which the "
                                    "editor skips; Save writes none"));
    return notes;
}

} // namespace

struct Report {
    bool whole = false;
    QStringList rows;
};

namespace {

Report reportOf(const QString &path, const LevelScan &scan)
{
    Report report;
    const qint64 rowCount = scan.rows().size();

    QStringList codeRows;
    qint64 unknownCodes = 0;
    for (qint64 r = 0; r < rowCount; ++r) {
        const LevelScan::Row &row = scan.rows()[r];
        for (int column = 0; column < gridColumns; ++column) {
            const char code = row.codes[column];
            if (nibIndex(code) >= 0)
                continue;
            if (++unknownCodes <= LevelScan::keptLines)
                codeRows.append(
                    QStringLiteral("row %1, column %2 (line %3): %4 is not a nib code%5")
                        .arg(r + 1)
                        .arg(column + 1)
                        .arg(row.line)
                        .arg(describeCode(code), unknownCodeHint(code)));
        }
    }
    if (unknownCodes > LevelScan::keptLines)
        codeRows.append(QStringLiteral("... and %1 more outside the nib table")
                            .arg(counted(unknownCodes - LevelScan::keptLines, "code", "codes")));

    report.whole = scan.full() && unknownCodes == 0;
    QStringList summary;
    if (scan.size() == 0)
        summary.append(QStringLiteral("the file is empty"));
    else if (!scan.full())
        summary.append(QStringLiteral("%1 of %2 rows filled").arg(rowCount).arg(gridRows));
    if (unknownCodes > 0)
        summary.append(
            QStringLiteral("%1 outside the nib table").arg(counted(unknownCodes, "code", "codes")));
    report.rows.append(
        path
        + (report.whole
               ? QStringLiteral(": whole level: all 15 rows filled with known codes")
               : QStringLiteral(": not a whole level: ") + summary.join(QStringLiteral("; "))));

    QStringList details;
    if (rowCount == 0)
        details.append(QStringLiteral("no usable line (exactly 20 characters): the editor changes "
                                      "nothing, every row keeps ")
                       + before);
    else if (!scan.full())
        details.append(QStringLiteral("%1 (exactly 20 characters) fill rows 1 to %2; %3 ")
                           .arg(counted(rowCount, "usable line", "usable lines"))
                           .arg(rowCount)
                           .arg(rowsKept(rowCount))
                       + before);

    for (const LevelScan::Line &line : scan.passedOver())
        details.append(passedOverRow(line));
    if (scan.passedOverCount() > scan.passedOver().size())
        details.append(QStringLiteral("... and %1 passed over")
                           .arg(counted(scan.passedOverCount() - scan.passedOver().size(),
                                        "more line", "more lines")));
    details.append(codeRows);

    if (scan.nonEmptyLinesAfter() > 0)
        details.append(QStringLiteral("after row 15 (line %1) the editor ignores the rest: %2, %3 "
                                      "of them 20 characters long")
                           .arg(scan.lastRowLine())
                           .arg(counted(scan.linesAfter(), "more line", "more lines"))
                           .arg(scan.usableLinesAfter()));

    details.append(notesOn(scan));

    for (const QString &detail : std::as_const(details))
        report.rows.append(indent + detail);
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
        const Report report = reportOf(sourceName(level), scan);
        for (const QString &row : report.rows)
            printResult(row);
        notWhole = notWhole || !report.whole;
    }
    return unreadable ? exitTrouble : notWhole ? exitNotWhole : exitSuccess;
}

} // namespace vorrin
