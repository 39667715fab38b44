#include "app/nodisplay.h"

namespace vorrin {

// Windows shows windows on the session's own desktop, which needs no naming: nothing to watch.
void watchForNoDisplay() { }
void endNoDisplayWatch() { }

} // namespace vorrin
