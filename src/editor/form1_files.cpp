// Save, Load and Test Level: moving the level between the grid, level files and the game.

#include "editor/form1.h"

#include "chooser/module1.h"
#include "editor/desktop.h"
#include "editor/gameadvice.h"
#include "files/gamestart.h"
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

// What a step the user stopped waiting for leaves behind.
const auto writeNotAnswered = QStringLiteral(
    "The file's volume did not answer, so the file may or may not hold the level.");
const auto checkNotAnswered
    = QStringLiteral("The file's volume did not answer, so the level was not written to it.");
const auto readNotAnswered
    = QStringLiteral("The file's volume did not answer, so the level was not read from it.");
const auto gameNotAnswered = QStringLiteral(
    "A folder the game is looked for in did not answer, so the game may or may not have "
    "started.");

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

std::optional<Failure> Form1::readLevel(const QString &path)
{
    using Read = Result<QByteArray, Failure>;
    const std::optional<Read> read = steps.run<Read>(waitingForFile(path), volumeOf(path),
                                                     [path] { return ReadLevelBytes(path); });
    if (!read)
        return Failure::timedOut(readNotAnswered);
    if (!*read)
        return read->error();
    PutLevel(**read, grid);
    return std::nullopt;
}

std::optional<Failure> Form1::writeLevel(const QString &path, const QByteArray &text)
{
    return steps
        .run<std::optional<Failure>>(waitingForFile(path), volumeOf(path),
                                     [path, text] { return WriteLevelFile(path, text); })
        .value_or(Failure::timedOut(writeNotAnswered));
}

std::optional<Failure> Form1::startGame(const QString &path)
{
    // The game's search reaches the editor's folder and the PATH's: they count as one volume.
    const QString game = gameProgram();
    return steps
        .run<std::optional<Failure>>(QStringLiteral("Waiting for %1 to start.").arg(game), game,
                                     [&desktop = desktop, path] { return desktop.startGame(path); })
        .value_or(Failure::timedOut(gameNotAnswered));
}

void Form1::saveLevel()
{
    const QByteArray text = LevelText(grid);
    const QString path = chooseFile(desktop, saveCaption);
    if (path.isEmpty())
        return;
    if (auto failure = writeLevel(path, text)) {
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
    if (auto failure = readLevel(path)) {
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
    bool choose = editor.levelChanged;
    if (!choose && !Module1::ChosenFile.isEmpty()) {
        const QString last = Module1::ChosenFile;
        const std::optional<bool> holdsIt
            = steps.run<bool>(waitingForFile(last), volumeOf(last),
                              [last, text] { return holdsNothingElse(last, text); });
        if (!holdsIt) {
            showFailure(Failure::timedOut(checkNotAnswered), saveAdvice);
            return;
        }
        choose = !*holdsIt;
    }
    if (choose)
        chooseFile(desktop, testCaption);
    const QString path = Module1::ChosenFile;
    if (path.isEmpty())
        return;
    if (auto failure = writeLevel(path, text)) {
        showFailure(*failure, saveAdvice);
        return;
    }
    if (choose) {
        desktop.tell({.title = editorTitle,
                      .text = QStringLiteral("File saved as ") + path
                          + QStringLiteral(".  Click OK to run level."),
                      .icon = Message::Icon::Information});
    }
    if (auto failure = startGame(path)) {
        showFailure(*failure, gameAdvice());
        return;
    }
    editor.levelChanged = false;
}

} // namespace vorrin
