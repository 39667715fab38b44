#pragma once
// The real desktop: QMessageBox, the file chooser dialog and the game's process.

#include "editor/desktop.h"

class QWidget;

namespace vorrin {

class QtDesktop : public Desktop
{
public:
    // Message boxes are centred over `owner`; the chooser has no owner window.
    explicit QtDesktop(QWidget *owner = nullptr) : boxes(owner) { }
    void setOwner(QWidget *window) { boxes.setOwner(window); }

    bool ask(const Message &question) override { return boxes.ask(question); }
    void tell(const Message &message) override { boxes.tell(message); }
    void showChooser() override;
    std::optional<Failure> startGame(const QString &levelPath) override;
    std::unique_ptr<QObject> showWaiting(const QString &text, QWidget *window,
                                         std::function<void()> stopped) override;

private:
    QtMessageBoxes boxes;
};

} // namespace vorrin
