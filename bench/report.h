#pragma once
// The table of figures: each measured beside its floor in the same run, as a ratio.

#include <QString>

#include <vector>

namespace bench {

struct Figure {
    QString name;
    QString measured;  // with its unit
    QString floor;     // what it is measured against, with its unit
    double ratio = 0;  // measured over floor, in the sense the goal states
    QString goal;      // empty: no goal, shown for information
    bool met = true;
    QString ifMissed;  // what meeting the goal would take
};

QString markdownTable(const std::vector<Figure> &figures);
QString plainTable(const std::vector<Figure> &figures);

// Replaces the generated part of RESULTS.md, between its markers, and keeps the rest (the
// fuzzing and sanitizer notes are written by hand).
bool writeResults(const QString &path, const QString &generated);

} // namespace bench
