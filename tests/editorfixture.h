#pragma once
// Shared set-up for the editor window's tests: a private settings store and files.

#include "chooser/module1.h"
#include "editor/form1.h"
#include "filebytes.h"
#include "levelrows.h"
#include "platformfixture.h"

#include <QList>
#include <QPoint>
#include <QTemporaryDir>

namespace vorrin {

// Where the grid stands in the window, in pixels.
inline constexpr QPoint gridOrigin(8, 16);

// The centre of a cell, in the grid widget's coordinates: where a designer clicks it.
inline QPoint cellCentre(int cell)
{
    return QPoint(cell % gridColumns * 32 + 16, cell / gridColumns * 32 + 16);
}

} // namespace vorrin
