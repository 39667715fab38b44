#pragma once
// Starting the game on a level file, without waiting for it.

#include "failure.h"

#include <QString>

#include <optional>

namespace vorrin {

// The game's program name, found through the usual program search (PATH); the
// environment variable VORRIN_GAME names another program to start in its place.
QString gameProgram();

// Starts the game with the level's path as its one argument: an argument list, never a
// command line that a shell or the game would split again.
std::optional<Failure> StartGame(const QString &levelPath);

} // namespace vorrin
