#pragma once
// The import command: a Tiled map (TMX or TMJ) back into a level file, each tile mapped to its
// nib through its code property.

namespace vorrin {

struct Options;

int runImport(const Options &options);

} // namespace vorrin
