#pragma once
// The table of figures: each measured beside its floor in the same run, as a ratio.

#include "samples.h"

#include <QString>

#include <vector>

namespace bench {

struct Figure {
    QString name;
    QString measured; // median (min-max), with its unit
    QString floor;    // what it is measured against, median (min-max) with its unit
    Spread ratio;     // each pair's measured over its floor
    QString load;     // the load average as its samples began and ended
    QString goal;     // empty: no goal, shown for information
    bool met = true;
    QString ifMissed; // why it is missed and what meeting it would take
};

// "51.90 ms (48.20-60.10)": the spread's values times `scale`.
QString spreadText(const Spread &spread, double scale, int decimals, const QString &unit);

QString markdownTable(const std::vector<Figure> &figures);
QString plainTable(const std::vector<Figure> &figures);

// Replaces one generated part of RESULTS.md, `section` ("figures", "trips"), between its
// markers, and keeps the rest (the other part, the notes written by hand). A part the file does
// not hold yet goes first.
bool writeResults(const QString &path, const QString &section, const QString &generated);

} // namespace bench
