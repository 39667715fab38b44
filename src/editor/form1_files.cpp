// Save, Load and Test Level: moving the level between the grid, level files and the game.

#include "editor/form1.h"

#include "chooser/module1.h"
#include "editor/desktop.h"
#include "editor/gameadvice.h"
#include "files/levelfile.h"
#include "files/levelmatch.h"
#include "files/leveltext.h"
#include "files/plainfile.h"

#include <QPushButton>

namespace vorrin {

namespace {

const auto saveCaption = QStringLiteral("Save File");
const auto loadCaption = QStringLiteral("Load File");
const auto testCaption = QStringLiteral("Save File, then Load in Vorrin2");
const auto loadQuestion
    = QStringLiteral("Are you sure you want to load a file without saving this level?");
const auto saveAdvice = QStringLiteral(
    "File not saved.  Check that the file you specified doesn't already exist, or that if it "
    "does, it isn't already open or is read-only.  A full path must be specified, for "
    "example C:\\LVL.TXT");

const auto loadAdvice = QStringLiteral(
    "File not loaded.  Check that the file exists and is of the correct size and length.  "
    "A full path must be specified, for example C:\\LVL.TXT");

} // namespace

void Form1::showFailure(const Failure &failure, const QString &advice)
{
    desktop.tell({.text = failure.text() + QStringLiteral("\r\n\r\n") + advice});
}

namespace {

QString chooseFile(Desktop &desktop, const QString &caption)
{
    Module1::DialogCaption = caption;
    desktop.showChooser();
    return Module1::ChosenFile;
}

} // namespace

void Form1::saveLevel()
{
    const QByteArray text = LevelText(grid);
    const QString path = chooseFile(desktop, saveCaption);
    if (path.isEmpty())
        return;
    if (auto failure = WriteLevelFile(path, text)) {
        showFailure(*failure, saveAdvice);
        return;
    }
    desktop.tell({.title = editorTitle,
                  .text = QStringLiteral("File saved as ") + path + QStringLiteral("."),
                  .icon = Message::Icon::Information});
    editor.levelChanged = false;
}

void Form1::loadLevel()
{
    if (editor.levelChanged
        && !desktop.ask({.title = editorTitle,
                         .text = loadQuestion,
                         .icon = Message::Icon::Question,
                         .defaultYes = true}))
        return;
    const QString path = chooseFile(desktop, loadCaption);
    if (path.isEmpty())
        return;
    if (auto failure = ReadLevel(path, grid)) {
        showFailure(*failure, loadAdvice);
        return;
    }
    cmdUndo->setEnabled(false);
}

namespace {

// Whether an unchanged level may go to `path` without asking: only where it destroys
// nothing, because the file is missing or already holds this very level (in another line-end
// style, say, as another editor saved it), which is written back in the editor's own form.
bool holdsNothingElse(const QString &path, const QByteArray &text)
{
    LevelMatch match(text);
    const auto failure = readPlainFile(path, [&match](const char *bytes, qsizetype size) {
        return match.add(bytes, size);
    });
    return failure ? failure->isMissing() : match.finish();
}

} // namespace

void Form1::testLevel()
{
    const QByteArray text = LevelText(grid);
    // An unchanged level goes back to the last chosen file, unless that file holds
    // something else: then the designer chooses, as for a changed level.
    const bool choose = editor.levelChanged
        || (!Module1::ChosenFile.isEmpty() && !holdsNothingElse(Module1::ChosenFile, text));
    if (choose)
        chooseFile(desktop, testCaption);
    const QString path = Module1::ChosenFile;
    if (path.isEmpty())
        return;
    if (auto failure = WriteLevelFile(path, text)) {
        showFailure(*failure, saveAdvice);
        return;
    }
    if (choose) {
        desktop.tell({.title = editorTitle,
                      .text = QStringLiteral("File saved as ") + path
                          + QStringLiteral(".  Click OK to run level."),
                      .icon = Message::Icon::Information});
    }
    if (auto failure = desktop.startGame(path)) {
        showFailure(*failure, gameAdvice());
        return;
    }
    editor.levelChanged = false;
}

} // namespace vorrin
