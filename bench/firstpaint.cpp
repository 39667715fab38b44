// Preloaded (LD_PRELOAD) into a Qt 5 or Qt 6 program, built once against each: at the first
// paint event it queues a zero-length timer that writes the process's peak memory (its VmHWM
// line) to stdout and ends the process. Every program's start-up to first paint is cut the
// same way, and none needs a hook of its own.

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Only plain system calls: the process ends here, with no Qt or C++ clean-up run.
[[noreturn]] void reportPeakAndEnd()
{
    char status[8192];
    ssize_t length = 0;
    const int file = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (file >= 0) {
        length = ::read(file, status, sizeof status - 1);
        ::close(file);
    }
    status[length > 0 ? length : 0] = '\0';
    if (const char *line = std::strstr(status, "VmHWM:")) {
        const char *end = std::strchr(line, '\n');
        const ssize_t written
            = ::write(STDOUT_FILENO, line, end ? end - line + 1 : std::strlen(line));
        static_cast<void>(written);
    }
    ::_exit(0);
}

class FirstPaint : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !seen) {
            seen = true;
            QTimer::singleShot(0, &reportPeakAndEnd); // once this paint pass is on screen
        }
        return false;
    }

private:
    bool seen = false;
};

// Runs inside the QCoreApplication constructor: a filter on the application sees every event.
void watchForFirstPaint()
{
    QCoreApplication *application = QCoreApplication::instance();
    application->installEventFilter(new FirstPaint(application));
}

[[gnu::constructor]] void install()
{
    qAddPreRoutine(&watchForFirstPaint);
}

} // namespace
