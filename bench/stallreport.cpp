/*
 * Turns the stall results of each case into a Markdown section or plain lines. Both go through
 * rowsOf, which makes one row of finished strings for each command of a case, so their figures and
 * verdicts agree. A case whose samples carry trouble gets no rows, only its reason. After the rows
 * of a measured case comes one for the editor stopped on purpose, which shows what the pinging
 * reports for a stall of known length.
 */
#include "stallreport.h"

#include "callgrind.h"
#include "report.h"

#include <algorithm>

namespace bench {

namespace {

// The cells are already formatted; met is the one value left for verdict() to put into words.
struct Row {
    QString command, where, longest, over, idle, turn, boxes, load;
    bool met = false;
};

// Values of 40, 60 and 130 give "60.0 ms (40.0-130.0)".
QString milliseconds(const std::vector<double> &values)
{
    return spreadText(spreadOf(values), 1, 1, QStringLiteral("ms"));
}

// Keeps one value for each section, so a spread made from it is over sections and not over single
// pings.
std::vector<double> longestOf(const std::vector<PingSection> &sections)
{
    std::vector<double> longest;
    for (const PingSection &section : sections)
        longest.push_back(section.longest);
    return longest;
}

// Called only for samples without trouble. Each command needs at least one run, since the worst
// stall is read through max_element, which has no element to point at in an empty vector.
std::vector<Row> rowsOf(const StallCaseResult &result)
{
    const StallSamples &s = result.samples;
    std::vector<Row> rows;
    for (const CommandStalls &command : s.commands) {
        // These counts are summed over the runs, while the longest stalls are kept apart to give a
        // spread.
        int over100 = 0, over200 = 0, pings = 0;
        for (const PingSection &section : command.runs) {
            over100 += section.over100;
            over200 += section.over200;
            pings += section.pings;
        }
        const std::vector<double> longest = longestOf(command.runs);
        // The goal is held against the worst run, not the median, and a stall of exactly
        // stallGoalMs misses it. The idle cell and the load belong to the case, so they are the
        // same in each of its rows. A longestTurn of 0 means there is no count, and the cell then
        // gives the reason.
        rows.push_back(
            {command.name, result.where.name, milliseconds(longest),
             QStringLiteral("%1 / %2 of %3").arg(over100).arg(over200).arg(pings),
             milliseconds(longestOf(s.idle)),
             command.longestTurn > 0 ? instructionsText(command.longestTurn)
                                     : QStringLiteral("not counted: ")
                     + (s.countTrouble.isEmpty() ? QStringLiteral("callgrind gave no count")
                                                 : s.countTrouble),
             QStringLiteral("%1 in %2 runs").arg(command.waitingBoxes).arg(command.runs.size()),
             s.load.text(), *std::max_element(longest.begin(), longest.end()) < stallGoalMs});
    }
    return rows;
}

QString verdict(const Row &row)
{
    return row.met ? QStringLiteral("met") : QStringLiteral("MISSED");
}

} // namespace

QString stallsMarkdown(const std::vector<StallCaseResult> &results, const QString &command,
                       int runs)
{
    QString text
        = QStringLiteral(
              "Command: `%1`. The installed editor under the private Xvfb, driven with xdotool "
              "as a designer drives it, its window pinged every 10 ms by vorrin-wmping as a window "
              "manager pings it: a stall is the time a ping waited for its answer. %2 runs of "
              "each case, each a fresh editor; then one more under callgrind for the longest "
              "turn of the window's thread in each command.\n\n"
              "| Command | Where | Longest stall | Answers over 100 / 200 ms | Idle editor's "
              "longest answer | Longest turn of the window's thread | Waiting box shown | Load "
              "| Goal | Result |\n"
              "|---|---|---|---|---|---|---|---|---|---|\n")
              .arg(command)
              .arg(runs);
    QStringList unmeasured;
    for (const StallCaseResult &result : results) {
        // Trouble takes the whole case out of the table, including samples gathered before it; the
        // reason is listed below the table.
        if (!result.samples.trouble.isEmpty()) {
            unmeasured << QStringLiteral("- %1: %2").arg(result.where.name, result.samples.trouble);
            continue;
        }
        // The eight strings fill %1 to %8 in one pass. Each later arg call takes the lowest place
        // left, %9 and then %10, so the goal must come before the verdict.
        for (const Row &row : rowsOf(result))
            text += QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | < %9 ms in every "
                                   "run | %10 |\n")
                        .arg(row.command, row.where, row.longest, row.over, row.idle, row.turn,
                             row.boxes, row.load)
                        .arg(stallGoalMs)
                        .arg(verdict(row));
        // Added once for each case and not held to the goal: a reading far from 300 ms would cast
        // doubt on the pinging itself.
        text += QStringLiteral("| (the ping's check: the editor stopped for 0.3 s by SIGSTOP) | "
                               "%1 | %2 | - | - | - | - | - | about 300 ms | check |\n")
                    .arg(result.where.name, milliseconds(longestOf(result.samples.stopped)));
    }
    if (!unmeasured.isEmpty())
        text += QStringLiteral("\nNot measured:\n\n") + unmeasured.join(QLatin1Char('\n'))
            + QLatin1Char('\n');
    return text;
}

// Here a case with trouble is reported in its own place among the others, not gathered at the end
// as in the Markdown.
QString stallsPlain(const std::vector<StallCaseResult> &results)
{
    QString text;
    for (const StallCaseResult &result : results) {
        if (!result.samples.trouble.isEmpty()) {
            text += QStringLiteral("window's stalls, %1: not measured: %2\n")
                        .arg(result.where.name, result.samples.trouble);
            continue;
        }
        for (const Row &row : rowsOf(result))
            text += QStringLiteral("window's longest stall, %1, %2: %3 (idle %4), over 100/200 "
                                   "ms %5, longest turn %6, waiting box %7: %8\n")
                        .arg(row.command, row.where, row.longest, row.idle, row.over, row.turn,
                             row.boxes, verdict(row));
        text += QStringLiteral("window's longest stall, the editor stopped for 0.3 s, %1: %2\n")
                    .arg(result.where.name, milliseconds(longestOf(result.samples.stopped)));
    }
    return text;
}

} // namespace bench
