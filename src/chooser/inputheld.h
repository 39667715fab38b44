#pragma once
// Keeps the user's input from a window while one of its commands waits for a volume: the
// command is not over, and nothing else may happen in that window meanwhile. The input is
// dropped, not held back for later, and closing the window waits with the rest. Other windows,
// such as a box that offers to stop waiting, take their input as usual.

#include <QObject>

class QWidget;

namespace vorrin {

class InputHeld : public QObject
{
public:
    explicit InputHeld(QWidget &window);
    ~InputHeld() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isInWindow(QObject *watched) const;

    QWidget &window;
};

} // namespace vorrin
