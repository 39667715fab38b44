#pragma once
// The program's command line as the one argument text the editor reads at start-up.

#include <QString>

namespace vorrin {

// The arguments after the program's name, exactly as received, joined by single spaces.
QString argumentText(int argc, const char *const argv[]);

} // namespace vorrin
