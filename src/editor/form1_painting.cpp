// Choosing a nib from the palette and putting it down in the grid.

#include "editor/form1.h"

#include "editor/picturebox.h"
#include "model/nibtable.h"

namespace vorrin {

void Form1::selectNib(int nib)
{
    editor.selectedNib = nibTable[nib].code;
    imgsel->setPicture(palette[nib]->picture());
    imgsel->setAccessibleName(QStringLiteral("Current Selection: ")
                              + palette[nib]->accessibleName());
}

void Form1::paintCell(int cell, Qt::MouseButton button)
{
    // Only the left button puts the selected nib down; any other erases.
    grid.SetNib(button == Qt::LeftButton ? editor.selectedNib : blankCode, cell);
    editor.levelChanged = true;
}

} // namespace vorrin
