#pragma once
// The window's longest stall during Save, Load and Test Level, as a window manager sees it: the
// installed editor driven under the bench's private Xvfb while vorrin-wmping pings it every
// 10 ms, and once more under callgrind for the instructions of the longest turn of the window's
// thread in each command.

#include "pinger.h"
#include "samples.h"

#include <QDir>

#include <vector>

namespace bench {

struct StallSetup {
    QString editor;
    QString display;
    QDir work;
    int runs = 3;
};

// What the flush writes: dd into the level's folder, flushed at its end.
constexpr qint64 flushBytes = 3072ll * 1024 * 1024;

// Where the level file goes, and what else happens meanwhile.
struct StallCase {
    QString name; // "a local folder"
    QString folder;
    // Only the two Saves, while another process writes a few GiB into the folder and flushes.
    bool flushing = false;
    // The editor's home, settings and current folder in the folder too, as on a network home.
    bool home = false;
};

struct CommandStalls {
    QString name; // "Save to a new file"
    std::vector<PingSection> runs;
    double longestTurn = 0; // instructions; 0 when callgrind gave no count
    int waitingBoxes = 0;   // over the timed runs
};

struct StallSamples {
    std::vector<PingSection> idle;    // a second of each run with nothing to do
    std::vector<PingSection> stopped; // then the editor stopped for 0.3 s (SIGSTOP), as a check
    std::vector<CommandStalls> commands;
    Load load;
    QString trouble;      // empty when every run went as a designer would have seen it go
    QString countTrouble; // why there are no counts, when there are none
};

StallSamples measureStalls(const StallSetup &setup, const StallCase &where);

} // namespace bench
