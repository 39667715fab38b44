#pragma once
// Message boxes for tests: questions answered from a script, every box recorded, no window
// shown. `Seam` is the interface played: the chooser's MessageBoxes or the editor's Desktop.

#include "chooser/messageboxes.h"
#include "comparedvalues.h"

#include <QList>

namespace vorrin {

template<typename Seam = MessageBoxes>
class ScriptedBoxes : public Seam
{
public:
    QList<bool> answers; // next answers to questions; Yes when the list runs dry

    QList<Message> questions;
    QList<Message> boxes;

    bool ask(const Message &question) override
    {
        questions.append(question);
        return answers.isEmpty() ? true : answers.takeFirst();
    }

    void tell(const Message &message) override { boxes.append(message); }
};

} // namespace vorrin
