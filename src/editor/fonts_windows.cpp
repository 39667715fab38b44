#include "editor/fonts.h"

namespace vorrin {

// Tahoma comes with Windows: nothing to add.
void loadWindowFonts() { }

} // namespace vorrin
