#pragma once
// Message boxes: what a box says and asks, and the seam through which the editor and the
// chooser show them, so that tests can answer and record instead of showing windows.

#include <QString>

class QWidget;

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

class MessageBoxes
{
public:
    virtual ~MessageBoxes() = default;

    // A Yes/No question; true only when the answer is Yes.
    virtual bool ask(const Message &question) = 0;
    // An OK-only box; returns once it has been closed.
    virtual void tell(const Message &message) = 0;
};

// The real boxes: QMessageBox, showing every text as the characters it holds.
class QtMessageBoxes : public MessageBoxes
{
public:
    // Boxes are centred over `owner`.
    explicit QtMessageBoxes(QWidget *owner = nullptr) : owner(owner) { }
    void setOwner(QWidget *window) { owner = window; }

    bool ask(const Message &question) override;
    void tell(const Message &message) override;

private:
    QWidget *owner;
};

} // namespace vorrin
