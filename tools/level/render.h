#pragma once
// The render command: each level read as the editor reads one at start-up, drawn, and
// written as a PNG picture.

namespace vorrin {

struct Options;

int runRender(const Options &options);

} // namespace vorrin
