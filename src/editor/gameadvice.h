#pragma once
// The advice under a failure to start the game. The level is on disk by then; what is missing
// is the game, or on Linux the Wine that runs it.

#include <QString>

namespace vorrin {

QString gameAdvice();

} // namespace vorrin
