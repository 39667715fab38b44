#pragma once
// What the editor's commands ask of the desktop: questions, message boxes, the file chooser
// and starting the game. Form1 goes through this so that tests can answer and record.

#include "failure.h"

#include <QString>

#include <optional>

namespace vorrin {

// The title of every message box given no title of its own.
inline const QString applicationTitle = QStringLiteral("vorrin");

struct Message {
    enum class Icon { None, Question, Warning, Information };

    QString title; // empty: the application title
    QString text;
    Icon icon = Icon::None;
    bool defaultYes = false; // questions only: which button Enter presses

    bool operator==(const Message &) const = default;
};

class Desktop
{
public:
    virtual ~Desktop() = default;

    // A Yes/No question; true only when the answer is Yes.
    virtual bool ask(const Message &question) = 0;
    // An OK-only box; returns once it has been closed.
    virtual void tell(const Message &message) = 0;
    // Shows the file chooser modally: it consumes Module1::DialogCaption and leaves its
    // result in Module1::ChosenFile.
    virtual void showChooser() = 0;
    virtual std::optional<Failure> startGame(const QString &levelPath) = 0;
};

} // namespace vorrin
