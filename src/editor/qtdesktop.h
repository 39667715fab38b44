#pragma once
// The real desktop: QMessageBox, the file chooser dialog and the game's process.

#include "desktop.h"

class QWidget;

namespace vorrin {

class QtDesktop : public Desktop
{
public:
    // Message boxes are centred over `owner`; the chooser has no owner window.
    explicit QtDesktop(QWidget *owner = nullptr) : owner(owner) { }
    void setOwner(QWidget *window) { owner = window; }

    bool ask(const Message &question) override;
    void tell(const Message &message) override;
    void showChooser() override;
    std::optional<Failure> startGame(const QString &levelPath) override;

private:
    QWidget *owner;
};

} // namespace vorrin
