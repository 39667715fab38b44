#pragma once
// The check command: for each level file, whether the editor loads it as a whole level
// and, if not, why, in a designer's words.

namespace vorrin {

struct Options;

int runCheck(const Options &options);

} // namespace vorrin
