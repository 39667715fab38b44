#pragma once
// What the editor's commands ask of the desktop: questions, message boxes, the file chooser,
// starting the game and the box that offers to stop waiting for a volume. Form1 goes through
// this so that tests can answer and record.

#include "chooser/messageboxes.h"
#include "files/failure.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace vorrin {

class Desktop : public MessageBoxes
{
public:
    // Shows the file chooser modally: it consumes Module1::DialogCaption and leaves its
    // result in Module1::ChosenFile.
    virtual void showChooser() = 0;
    // Runs on the volume queue, never on the window's thread: the game is looked for on
    // folders that may not answer.
    virtual std::optional<Failure> startGame(const QString &levelPath) = 0;
    // Shows, without waiting, the box that says what a command waits for (`text`), over
    // `window`; `stopped` runs when the user stops waiting. The box goes with the handle.
    virtual std::unique_ptr<QObject> showWaiting(const QString &text, QWidget *window,
                                                 std::function<void()> stopped)
        = 0;
};

} // namespace vorrin
