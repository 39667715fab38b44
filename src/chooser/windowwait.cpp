#include "chooser/windowwait.h"

#include "chooser/inputheld.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

namespace vorrin {

WindowWait::WindowWait(QWidget &window) : window(window) { }

WindowWait::~WindowWait() = default;

std::function<void()> WindowWait::waker()
{
    // Reaches the window's thread through the application, which outlives every wait.
    return [guard = QPointer<WindowWait>(this)] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard] {
                if (guard && guard->loop)
                    guard->loop->quit();
            },
            Qt::QueuedConnection);
    };
}

bool WindowWait::run(const std::function<bool()> &answered, int patience)
{
    QEventLoop waiting;
    loop = &waiting;
    quitting = false;
    const InputHeld held(window);
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, this, &WindowWait::quit);
    if (patience > 0)
        limit.start(patience);
    bool done = false;
    while (!(done = answered()) && !quitting)
        waiting.exec();
    loop = nullptr;
    return done;
}

void WindowWait::quit()
{
    quitting = true;
    if (loop)
        loop->quit();
}

} // namespace vorrin
