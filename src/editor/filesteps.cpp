#include "editor/filesteps.h"

#include "chooser/volumes.h"
#include "editor/desktop.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace vorrin {

// Keeps the user's input from the editor's window while a step runs: the command is not over,
// and nothing else may happen in the editor meanwhile. The input is dropped, not held back
// for later, and closing the window waits with the rest. The box that offers to stop waiting
// is a window of its own and takes its input.
class FileSteps::InputHeld : public QObject
{
public:
    explicit InputHeld(QWidget &window) : window(window) { qApp->installEventFilter(this); }
    ~InputHeld() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!isUserInput(event->type()) && event->type() != QEvent::Close)
            return false;
        if (!isInEditorWindow(watched))
            return false;
        event->ignore();
        return true;
    }

private:
    static bool isUserInput(QEvent::Type type)
    {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::InputMethod:
            return true;
        default:
            return false;
        }
    }

    bool isInEditorWindow(QObject *watched) const
    {
        if (auto *widget = qobject_cast<QWidget *>(watched))
            return widget->window() == &window;
        return watched == window.windowHandle();
    }

    QWidget &window;
};

FileSteps::FileSteps(Desktop &desktop, QWidget &window, std::function<void()> appear)
    : desktop(desktop), window(window), appear(std::move(appear))
{
}

FileSteps::~FileSteps() = default;

std::function<void()> FileSteps::waker()
{
    // Reaches the window's thread through the application, which outlives every step.
    return [guard = QPointer<FileSteps>(this)] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard] {
                if (guard && guard->waiting)
                    guard->waiting->quit();
            },
            Qt::QueuedConnection);
    };
}

bool FileSteps::waitOnWindow(const QString &waitingFor, quint64 question,
                             const std::function<bool()> &answered)
{
    QEventLoop loop;
    QEventLoop *const outer = std::exchange(waiting, &loop);
    const InputHeld held(window);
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
            loop.quit();
        });
    });
    boxTimer.start(boxAfter - quickAnswer);

    while (!answered() && !stopped)
        loop.exec();

    box.reset();
    if (busy)
        QApplication::restoreOverrideCursor();
    waiting = outer;
    if (stopped)
        volumeQueue::giveUp(question);
    return !stopped;
}

QString waitingForFile(const QString &path)
{
    return QStringLiteral("Waiting for the volume that holds %1 to answer.")
        .arg(QDir::toNativeSeparators(path));
}

QString volumeOf(const QString &path)
{
    const QString absolute = QDir::fromNativeSeparators(QFileInfo(path).absoluteFilePath());
    return Volumes(systemVolumes()).rootAbove(QDir::cleanPath(absolute));
}

} // namespace vorrin
