#pragma once
// The floor of every reading figure: the file's bytes through a plain buffered read.

#include <cstdio>

namespace bench {

// Returns false when the file cannot be opened; `sum` keeps the loop from being optimised away.
inline bool plainRead(const char *path, unsigned &sum)
{
    std::FILE *file = std::fopen(path, "rb");
    if (!file)
        return false;
    static char buffer[64 * 1024]; // the size ReadLevel reads in
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        sum += static_cast<unsigned char>(buffer[got - 1]);
    std::fclose(file);
    return true;
}

} // namespace bench
