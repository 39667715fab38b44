#pragma once
// The windows are set in Tahoma. Where the system has no font of that name, a free
// metric twin installed with the Wine fonts package is loaded instead, if present.

namespace vorrin {

void loadWindowFonts();

} // namespace vorrin
