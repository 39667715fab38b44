#pragma once
// The chooser opening a large folder, against QDir::entryList of the same folder.

#include "samples.h"

#include <QDir>

#include <vector>

namespace bench {

struct ChooserCase {
    QString name;
    int files = 0;
    int folders = 0;
    bool goal = false; // whether the goals (1.5 times the floor, the longest slice) are set on it
};

struct ChooserSamples {
    std::vector<double> firstPaint, filled, longestGap, floor; // seconds, one per pair
    double firstPaintInstructions = 0, filledInstructions = 0, floorInstructions = 0;
    double longestSlice = 0; // instructions, the largest one event of the window's thread took
    Load load;
    QString trouble; // empty when every run opened the folder whole
};

// Makes a folder of `files` empty files and `folders` subfolders under `work`, then times
// `pairs` openings against the floor in turn and counts one of each with callgrind.
ChooserSamples measureChooser(const QDir &work, const ChooserCase &folder, int pairs);

} // namespace bench
