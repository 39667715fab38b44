#pragma once
// Where the file chooser's controls stand, in twips, measured in the client area.

#include "model/twips.h"

namespace vorrin::chooserLayout {

using twips::px;
using twips::rect;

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
