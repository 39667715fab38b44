#pragma once
// What the editor's commands ask of the desktop: questions, message boxes, the file chooser
// and starting the game. Form1 goes through this so that tests can answer and record.

#include "chooser/messageboxes.h"
#include "files/failure.h"

#include <QString>

#include <optional>

namespace vorrin {

class Desktop : public MessageBoxes
{
public:
    // Shows the file chooser modally: it consumes Module1::DialogCaption and leaves its
    // result in Module1::ChosenFile.
    virtual void showChooser() = 0;
    virtual std::optional<Failure> startGame(const QString &levelPath) = 0;
};

} // namespace vorrin
