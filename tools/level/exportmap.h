#pragma once
// The export command: a level file as a Tiled map (TMX or TMJ), with the nib tileset's
// picture written beside it.

namespace vorrin {

struct Options;

int runExport(const Options &options);

} // namespace vorrin
