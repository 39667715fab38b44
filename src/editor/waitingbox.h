#pragma once
// The small modal box a command shows once one of its file steps has waited a second: it says
// what the command waits for and offers to stop waiting. Only its button and Escape stop
// the wait: Enter, meant for the box that would have come next, does nothing here.

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace vorrin {

class WaitingBox : public QDialog
{
    Q_OBJECT
public:
    // `text` says what the command waits for; `stopped` runs once when the user stops waiting.
    WaitingBox(const QString &text, QWidget *over, std::function<void()> stopped);

    QLabel *lblWaiting;
    QPushButton *cmdStop;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void stop();

    std::function<void()> stopped;
};

} // namespace vorrin
