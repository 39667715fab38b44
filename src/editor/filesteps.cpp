#include "editor/filesteps.h"

#include "editor/desktop.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QWidget>

namespace vorrin {

FileSteps::FileSteps(Desktop &desktop, QWidget &window, std::function<void()> appear)
    : desktop(desktop), window(window), appear(std::move(appear))
{
}

bool FileSteps::waitOnWindow(WindowWait &wait, const QString &waitingFor,
                             const std::function<bool()> &answered)
{
    bool stopped = false;
    bool busy = false;
    std::unique_ptr<QObject> box;

    QTimer busyPointer;
    busyPointer.setSingleShot(true);
    connect(&busyPointer, &QTimer::timeout, this, [&] {
        if (!window.isVisible() && appear)
            appear(); // a start-up that waits shows its window first
        QApplication::setOverrideCursor(Qt::WaitCursor);
        busy = true;
    });
    busyPointer.start(busyPointerAfter - quickAnswer);
    QTimer boxTimer;
    boxTimer.setSingleShot(true);
    connect(&boxTimer, &QTimer::timeout, this, [&] {
        box = desktop.showWaiting(waitingFor, &window, [&] {
            stopped = true;
            wait.quit();
        });
    });
    boxTimer.start(boxAfter - quickAnswer);

    const bool done = wait.run(answered);
    box.reset();
    if (busy)
        QApplication::restoreOverrideCursor();
    return done && !stopped;
}

QString waitingForFile(const QString &path)
{
    return QStringLiteral("Waiting for the volume that holds %1 to answer.")
        .arg(QDir::toNativeSeparators(path));
}

} // namespace vorrin
