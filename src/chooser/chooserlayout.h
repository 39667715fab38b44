#pragma once
// Where the file chooser's controls stand, in twips (15 to a pixel at 96 dots per inch),
// measured in the client area.

#include <QRect>

namespace vorrin::chooserLayout {

constexpr int px(int twips) { return twips / 15; }
constexpr QRect rect(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

inline constexpr QSize clientSize(px(7230), px(5025));

inline constexpr QRect drvDrives = rect(120, 480, 4335, 315);
inline constexpr QRect filFiles = rect(4560, 480, 2535, 3210);
inline constexpr QRect dirDirs = rect(120, 840, 4335, 2790);
inline constexpr QRect cmdDefault = rect(120, 4440, 1455, 375);
inline constexpr QRect cmdCancel = rect(5640, 4440, 1455, 375);
inline constexpr QRect cmdOk = rect(4080, 4440, 1455, 375);
inline constexpr QRect txtFilename = rect(840, 3960, 6255, 285);
inline constexpr QRect lblInfo = rect(120, 120, 6975, 255);
inline constexpr QRect Label1 = rect(120, 3960, 735, 255);

} // namespace vorrin::chooserLayout
