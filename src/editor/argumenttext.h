#pragma once
// The program's command line as the one argument text the editor reads at start-up.

#include <QString>

namespace vorrin {

// The arguments after the program's name, exactly as received: on Windows the command
// line's own text after the name, on Linux the arguments joined by single spaces.
QString argumentText(int argc, const char *const argv[]);

} // namespace vorrin
