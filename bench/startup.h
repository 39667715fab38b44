#pragma once
// Start-up to first paint and peak memory of whole programs, each ended at its first paint by
// the preloaded first-paint hook (firstpaint.cpp), so every program is cut the same way.

#include "samples.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace bench {

struct Program {
    QString name;
    QString path;
    QStringList arguments;
    QStringList environment;       // LD_PRELOAD of the hook built for its Qt, and the like
    std::function<void()> prepare; // run before each start, not timed; may be empty
};

struct StartUpSamples {
    // One list per program, one sample per round.
    std::vector<std::vector<double>> seconds, peakMegabytes;
    Load load;
    QString trouble; // empty when every start reached its first paint
};

// Starts the programs one after another, round after round (A B C A B C ...), after two
// rounds that are not counted. `platform` holds QT_QPA_PLATFORM and DISPLAY settings.
StartUpSamples measureStartUp(const std::vector<Program> &programs, const QStringList &platform,
                              int rounds);

} // namespace bench
