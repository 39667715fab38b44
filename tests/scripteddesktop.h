#pragma once
// A desktop for tests: answers questions from a script, plays the chooser's part with
// scripted paths, records every box and game start, and never shows a window.

#include "chooser/module1.h"
#include "editor/desktop.h"
#include "scriptedboxes.h"

#include <QList>
#include <QStringList>

namespace vorrin {

class ScriptedDesktop : public ScriptedBoxes<Desktop>
{
public:
    QStringList chooserResults; // next paths the chooser returns ("" for Cancel)
    std::optional<Failure> gameFailure;

    QStringList chooserCaptions; // the caption each showing consumed
    QStringList gameStarts;      // the level path of each game start

    void showChooser() override
    {
        chooserCaptions.append(Module1::DialogCaption);
        Module1::DialogCaption.clear();
        Module1::ChosenFile = chooserResults.isEmpty() ? QString() : chooserResults.takeFirst();
    }

    std::optional<Failure> startGame(const QString &levelPath) override
    {
        gameStarts.append(levelPath);
        return gameFailure;
    }
};

} // namespace vorrin
