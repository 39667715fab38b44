#pragma once
// A save's round trips: the requests the kernel sends a FUSE volume that counts them
// (tests/deadvolume.h) while one program saves a 330-byte level there, as a new file and over
// a level. `vorrin-level import MAP -o FILE`, the editor's save code, against QSaveFile saving
// the same bytes, the floor, and a plain POSIX save.

#include <QDir>
#include <QString>

#include <vector>

namespace bench {

struct SaveTrips {
    QString way;
    std::vector<double> requests; // each round's
    QString byOperation;          // the last round's: "CREATE 1, FLUSH 2, ..."
};

struct TripRow {
    QString save;
    std::vector<SaveTrips> ways; // QSaveFile, plain POSIX, vorrin-level import
    double goal;                 // the most import may cost, as a multiple of the floor
};

struct Trips {
    QString trouble; // why nothing was counted
    std::vector<TripRow> rows;
};

Trips measureTrips(const QDir &work, int rounds);

// The section of RESULTS.md, and the same for the terminal.
QString tripsMarkdown(const Trips &trips, const QString &command);
QString tripsPlain(const Trips &trips);

} // namespace bench
