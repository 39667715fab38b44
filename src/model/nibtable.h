#pragma once
// The fifteen nibs: the whole vocabulary of a level. Palette placement, tooltips,
// the picture lookup and SetNib's search all read this one table.

#include <array>

namespace vorrin {

struct Nib {
    char code;           // the byte written in level files
    const char *name;    // shown as the palette picture's tooltip
    int paletteColumn;   // 1 to 4
    int paletteRow;      // 1 to 4
    const char *picture; // resource name of its picture
};

// Table order is the palette control order Image2..Image16 and the order SetNib tests codes in.
inline constexpr std::array<Nib, 15> nibTable{{
    {'L', "Vorrin respawn position", 1, 1, "vorrin"},
    {'O', "Brannock respawn position", 1, 2, "brannock"},
    {'W', "Wall", 1, 3, "wall"},
    {'D', "Sheep Maker Diamond", 1, 4, "diamond"},
    {'B', "Bonus", 3, 1, "bonus"},
    {'X', "Extra Life", 3, 2, "extralife"},
    {'P', "Point", 3, 3, "point"},
    {'E', "Pill", 3, 4, "pill"},
    {'S', "Auto Sheep", 2, 1, "sheep"},
    {'Z', "Auto evil-sheep", 2, 2, "evilsheep"},
    {'G', "Ghost respawn position", 2, 3, "ghost"},
    {'T', "Hidden Teleporter", 2, 4, "teleporter_hidden"},
    {'V', "Visable teleporter", 4, 1, "teleporter_visible"},
    {'M', "Switching Wall", 4, 2, "switchwall"},
    {' ', "Blank", 4, 3, "blank"},
}};

inline constexpr char blankCode = ' ';
inline constexpr char wallCode = 'W';
inline constexpr char switchingWallCode = 'M';

// For every byte, the index into nibTable of the nib it is the code of, or -1: made from the
// table at compile time, so a lookup is one load however long the table grows.
inline constexpr std::array<signed char, 256> nibIndexOfByte = [] {
    std::array<signed char, 256> index{};
    index.fill(-1);
    for (int i = 0; i < int(nibTable.size()); ++i)
        index[static_cast<unsigned char>(nibTable[i].code)] = static_cast<signed char>(i);
    return index;
}();

// Index into nibTable of the nib whose code is exactly `code`, or -1 for a code outside the table.
constexpr int nibIndex(char code)
{
    return nibIndexOfByte[static_cast<unsigned char>(code)];
}

inline constexpr int blankNib = nibIndex(blankCode);

} // namespace vorrin
