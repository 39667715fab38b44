#pragma once
// vorrin-level render of many levels, against Qt's PNG writer with its default settings
// writing the very pictures the render made.

#include "samples.h"

#include <QDir>

#include <vector>

namespace bench {

struct RenderSamples {
    std::vector<double> render;   // seconds of the whole vorrin-level process
    std::vector<double> reencode; // seconds the floor spent writing, its decoding left out
    Load load;
    QString trouble; // empty when every run wrote every picture
};

RenderSamples measureRendering(const QDir &work, int levels, int pairs);

} // namespace bench
