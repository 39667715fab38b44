#pragma once
// A desktop for tests: answers questions from a script, plays the chooser's part with
// scripted paths, records every box, game start and wait, and never shows a window.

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
    bool stopWaiting = true; // how the user answers the box that offers to stop waiting

    QStringList chooserCaptions; // the caption each showing consumed
    QStringList gameStarts;      // the level path of each game start
    QStringList waitedFor;       // what each waiting box said

    void showChooser() override
    {
        chooserCaptions.append(Module1::DialogCaption);
        Module1::DialogCaption.clear();
        Module1::ChosenFile = chooserResults.isEmpty() ? QString() : chooserResults.takeFirst();
    }

    // On the volume queue's thread, while the test's thread waits for it.
    std::optional<Failure> startGame(const QString &levelPath) override
    {
        gameStarts.append(levelPath);
        return gameFailure;
    }

    std::unique_ptr<QObject> showWaiting(const QString &text, QWidget *,
                                         std::function<void()> stopped) override
    {
        waitedFor.append(text);
        if (stopWaiting)
            stopped();
        return nullptr;
    }
};

} // namespace vorrin
