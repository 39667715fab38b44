#include "chooser/folderprobe.h"

#include <QCoreApplication>
#include <QPointer>

#include <thread>

namespace vorrin {

FolderProbe::FolderProbe(Question question, int patienceMilliseconds, QObject *parent)
    : QObject(parent), question(std::move(question))
{
    patience.setSingleShot(true);
    patience.setInterval(patienceMilliseconds);
    connect(&patience, &QTimer::timeout, this, [this] {
        open = false;
        emit gaveUp(askedFolder);
    });
}

void FolderProbe::ask(const QString &folder)
{
    const quint64 number = ++asked;
    askedFolder = folder;
    open = true;
    patience.start();
    // The thread outlives the dialog when the volume never answers: it holds copies of
    // everything it uses, and reaches the dialog only through the application's event loop,
    // where the guard tells whether the probe is still there.
    std::thread([question = question, folder, number, guard = QPointer<FolderProbe>(this)] {
        const bool opens = question(folder);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, number, folder, opens] {
                if (guard)
                    guard->deliver(number, folder, opens);
            },
            Qt::QueuedConnection);
    }).detach();
}

void FolderProbe::deliver(quint64 question, const QString &folder, bool opens)
{
    if (!open || question != asked)
        return; // given up on, or overtaken by a newer question
    open = false;
    patience.stop();
    emit answered(folder, opens);
}

} // namespace vorrin
