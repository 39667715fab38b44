#pragma once
// vorrin-wmping run beside the editor, playing the window manager: its figures are taken a
// section at a time, each section the pings sent since the last.

#include <QProcess>
#include <QString>

#include <optional>

namespace bench {

struct PingSection {
    int pings = 0, answered = 0;
    double longest = 0, median = 0, p90 = 0, p99 = 0; // milliseconds
    int over100 = 0, over200 = 0; // answers that took longer than 100 ms, 200 ms
    bool gone = false;            // the window had gone
};

class Pinger
{
public:
    // Pings the viewable top-level window of process `pid` on X server `display`.
    Pinger(const QString &display, qint64 pid);
    ~Pinger();

    Pinger(const Pinger &) = delete;
    Pinger &operator=(const Pinger &) = delete;

    bool start(); // until the window is found
    // Ends the section under way and starts the next; nothing when the pinger gave no figures.
    std::optional<PingSection> section();

private:
    QProcess process;
};

} // namespace bench
