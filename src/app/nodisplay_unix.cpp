#include "app/nodisplay.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace vorrin {
namespace {

constexpr char noDisplayLine[]
    = "vorrin-tarvo: no display: run it in a desktop session (DISPLAY or WAYLAND_DISPLAY set), "
      "or with QT_QPA_PLATFORM=offscreen to run it without one\n";

// A failure of Qt's platform means there is no display where none is named and Qt was left to
// its default platform, which needs one. With a display named (but not there) or a platform
// chosen, Qt's own lines say more.
bool failureMeansNoDisplay(bool displayNamed, bool platformChosen)
{
    return !displayNamed && !platformChosen;
}

// A message Qt gave while its platform started, with copies of its context's strings.
struct HeldMessage {
    QtMsgType type;
    QByteArray file; // each null where Qt gave none
    QByteArray function;
    QByteArray category;
    int line;
    QString text;
};

const char *orNull(const QByteArray &bytes)
{
    return bytes.isNull() ? nullptr : bytes.constData();
}

// Qt's handler may be called from any of its threads.
std::mutex watchLock;
bool watching = false;
QList<HeldMessage> held;
QtMessageHandler qtHandler = nullptr;

// Qt's fatal message while its platform starts is the failure to start it: Qt would abort.
void holdOrEnd(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    std::unique_lock lock(watchLock);
    if (!watching) {
        lock.unlock();
        qtHandler(type, context, text);
        return;
    }
    if (type == QtFatalMsg) {
        std::fputs(noDisplayLine, stderr);
        std::_Exit(1);
    }
    held.append({type, QByteArray(context.file), QByteArray(context.function),
                 QByteArray(context.category), context.line, text});
}

} // namespace

void watchForNoDisplay()
{
    if (!failureMeansNoDisplay(!qEnvironmentVariableIsEmpty("DISPLAY")
                                   || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"),
                               !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")))
        return;
    const std::lock_guard lock(watchLock);
    watching = true;
    qtHandler = qInstallMessageHandler(holdOrEnd);
}

void endNoDisplayWatch()
{
    QList<HeldMessage> messages;
    {
        const std::lock_guard lock(watchLock);
        if (!watching)
            return;
        watching = false;
        qInstallMessageHandler(qtHandler);
        messages.swap(held);
    }
    for (const HeldMessage &message : messages) {
        const QMessageLogContext context(orNull(message.file), message.line,
                                         orNull(message.function), orNull(message.category));
        qtHandler(message.type, context, message.text);
    }
}

} // namespace vorrin
