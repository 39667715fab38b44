#pragma once
// A desktop for tests: answers questions from a script, plays the chooser's part with
// scripted paths, records every box and game start, and never shows a window.

#include "desktop.h"
#include "module1.h"

#include <QList>
#include <QStringList>

namespace vorrin {

class ScriptedDesktop : public Desktop
{
public:
    QList<bool> answers;          // next answers to questions; Yes when the list runs dry
    QStringList chooserResults;   // next paths the chooser returns ("" for Cancel)
    std::optional<Failure> gameFailure;

    QList<Message> questions;
    QList<Message> boxes;
    QStringList chooserCaptions;  // the caption each showing consumed
    QStringList gameStarts;       // the level path of each game start

    bool ask(const Message &question) override
    {
        questions.append(question);
        return answers.isEmpty() ? true : answers.takeFirst();
    }

    void tell(const Message &message) override { boxes.append(message); }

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
