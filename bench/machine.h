#pragma once
// What machine the figures were measured on, for RESULTS.md.

#include <QString>

namespace bench {

QString machineDescription(); // "2 CPUs, AMD EPYC ..., 23.5 GB memory"

} // namespace bench
