/*
 * Turns measured figures into text: a Markdown table followed by the reasons for missed goals, or
 * an aligned plain table. It also puts one marked part into a results file. Both tables take their
 * ratio and result cells from the same helpers, so they agree. writeResults knows nothing of
 * figures and takes text that is already made.
 */
#include "report.h"

#include <QFile>
#include <QStringList>

namespace bench {

namespace {

// A figure with an empty goal reads "no goal" whatever its met holds, so met matters only beside a
// goal.
QString verdict(const Figure &figure)
{
    if (figure.goal.isEmpty())
        return QStringLiteral("no goal");
    return figure.met ? QStringLiteral("met") : QStringLiteral("MISSED");
}

} // namespace

// A median of 0.0519 with scale 1000, 2 decimals and the unit ms reads "51.90 ms". The unit
// follows the median only, and an empty one leaves no stray space.
QString spreadText(const Spread &spread, double scale, int decimals, const QString &unit)
{
    const auto number = [&](double value) { return QString::number(value * scale, 'f', decimals); };
    return QStringLiteral("%1%2 (%3-%4)")
        .arg(number(spread.median), unit.isEmpty() ? QString() : QLatin1Char(' ') + unit,
             number(spread.min), number(spread.max));
}

namespace {

QString ratioText(const Figure &figure)
{
    return spreadText(figure.ratio, 1, 3, QString());
}

} // namespace

QString markdownTable(const std::vector<Figure> &figures)
{
    QString text = QStringLiteral("| Figure | Measured | Floor | Ratio | Load | Goal | Result |\n"
                                  "|---|---|---|---|---|---|---|\n");
    for (const Figure &f : figures) {
        text += QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 |\n")
                    .arg(f.name, f.measured, f.floor, ratioText(f), f.load,
                         f.goal.isEmpty() ? QStringLiteral("-") : f.goal, verdict(f));
    }
    QStringList misses;
    // Uses the same test as verdict(), so the list holds just the figures marked MISSED in the
    // table.
    for (const Figure &f : figures) {
        if (!f.goal.isEmpty() && !f.met)
            misses << QStringLiteral("- %1: %2").arg(f.name, f.ifMissed);
    }
    if (!misses.isEmpty())
        text += QStringLiteral("\nMissed, where the time goes and what meeting it would take:\n\n")
            + misses.join(QLatin1Char('\n')) + QLatin1Char('\n');
    return text;
}

QString plainTable(const std::vector<Figure> &figures)
{
    const QStringList header{QStringLiteral("figure"), QStringLiteral("measured"),
                             QStringLiteral("floor"),  QStringLiteral("ratio"),
                             QStringLiteral("load"),   QStringLiteral("goal"),
                             QStringLiteral("result")};
    // The header is a row like the others, so its words count towards the column widths too.
    std::vector<QStringList> rows{header};
    for (const Figure &f : figures)
        rows.push_back({f.name, f.measured, f.floor, ratioText(f), f.load,
                        f.goal.isEmpty() ? QStringLiteral("-") : f.goal, verdict(f)});
    std::vector<qsizetype> widths(header.size(), 0);
    for (const QStringList &row : rows)
        for (qsizetype i = 0; i < row.size(); ++i)
            widths[i] = qMax(widths[i], row[i].size());
    QString text;
    for (const QStringList &row : rows) {
        QString line;
        for (qsizetype i = 0; i < row.size(); ++i)
            line += row[i].leftJustified(widths[i] + 2);
        // The last cell is padded as well; trimming takes those spaces off the end of the line.
        text += line.trimmed() + QLatin1Char('\n');
    }
    return text;
}

// The old text is read in full before the file is opened again and truncated. The end marker is
// put straight after `generated`, which therefore has to end with a newline for the marker to
// stand on its own line.
bool writeResults(const QString &path, const QString &section, const QString &generated)
{
    const QString beginMarker = QStringLiteral("<!-- bench.sh: %1 -->").arg(section);
    const QString endMarker = QStringLiteral("<!-- bench.sh: end of %1 -->").arg(section);
    QString before, after;
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly)) {
        const QString old = QString::fromUtf8(existing.readAll());
        existing.close();
        const qsizetype begin = old.indexOf(beginMarker);
        const qsizetype end = old.indexOf(endMarker);
        // Both markers must be present and in order to replace the part. Otherwise the new part
        // goes in front of the whole old text, with a newline between them.
        if (begin >= 0 && end > begin) {
            before = old.left(begin);
            after = old.mid(end + endMarker.size());
        } else {
            after = QLatin1Char('\n') + old;
        }
    } else {
        before = QStringLiteral("# Benchmark results\n\n");
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QString text = before + beginMarker + QLatin1Char('\n') + generated + endMarker + after;
    return file.write(text.toUtf8()) >= 0;
}

} // namespace bench
