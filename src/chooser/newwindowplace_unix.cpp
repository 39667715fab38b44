/*
 * Does nothing with the window, so callers need no platform check.
 */
#include "chooser/newwindowplace.h"

namespace vorrin {

void placeAsNewWindow(QWidget *) { }

} // namespace vorrin
