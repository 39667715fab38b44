// Fill Blanks and its one-step undo.

#include "editor/form1.h"

#include "editor/desktop.h"
#include "model/nibtable.h"

#include <QPushButton>

namespace vorrin {

namespace {

const auto fillTitle = QStringLiteral("Fill Blanks");
const auto fillQuestion = QStringLiteral(
    "Are you sure you want to fill the blank squares with the currently selected nib?  "
    "It is recommended you save the level before doing this.");
const auto undoQuestion = QStringLiteral(
    "This function will undo blank filling to how it was before you clicked the 'Fill "
    "Blanks' button, regardless of any editing you've done.  Do you want to continue?");

} // namespace

void Form1::fillBlanks()
{
    if (!desktop.ask({.title = fillTitle, .text = fillQuestion, .icon = Message::Icon::Warning}))
        return;
    editor.fillList.clear();
    for (int cell = 0; cell < cellCount; ++cell) {
        if (grid.code(cell) != blankCode)
            continue;
        editor.fillList.append(qint16(cell));
        grid.SetNib(editor.selectedNib, cell);
        cmdUndo->setEnabled(true);
        editor.levelChanged = true;
    }
}

void Form1::undoFill()
{
    if (!desktop.ask({.title = editorTitle, .text = undoQuestion, .icon = Message::Icon::Question}))
        return;
    // Every recorded cell becomes blank again, whatever it holds by now. A cell that changes
    // is an edit not yet saved, or closing the window after a Save would lose it unasked.
    for (qint16 cell : std::as_const(editor.fillList)) {
        if (grid.code(cell) != blankCode)
            editor.levelChanged = true;
        grid.SetNib(blankCode, cell);
    }
    cmdUndo->setEnabled(false);
}

} // namespace vorrin
