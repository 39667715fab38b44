#include "chooser/folderprobe.h"

#include "chooser/volumeworker.h"

#include <QCoreApplication>
#include <QPointer>

namespace vorrin {

FolderProbe::FolderProbe(Question question, int patienceMilliseconds, QObject *parent)
    : QObject(parent), question(std::move(question))
{
    patience.setSingleShot(true);
    patience.setInterval(patienceMilliseconds);
    connect(&patience, &QTimer::timeout, this, [this] {
        open = false;
        volumeWorker::giveUp(workerAsked);
        emit gaveUp(askedFolder);
    });
}

void FolderProbe::ask(const QString &folder, const QString &volume)
{
    const quint64 number = ++asked;
    askedFolder = folder;
    askedVolume = volume;
    // The question may outlive the dialog when the volume never answers: it holds copies of
    // everything it uses, and reaches the dialog only through the application's event loop,
    // where the guard tells whether the probe is still there.
    workerAsked = volumeWorker::run(volume,
                                    [question = question, folder, number,
                                     guard = QPointer<FolderProbe>(this)] {
                                        const bool opens = question(folder);
                                        QMetaObject::invokeMethod(
                                            QCoreApplication::instance(),
                                            [guard, number, opens] {
                                                if (guard)
                                                    guard->deliver(number, opens);
                                            },
                                            Qt::QueuedConnection);
                                    });
    if (workerAsked == 0) {
        open = false; // a volume still stuck on an earlier question is not asked again
        patience.stop();
        emit gaveUp(folder);
        return;
    }
    open = true;
    patience.start();
}

void FolderProbe::deliver(quint64 question, bool opens)
{
    if (!open || question != asked)
        return; // given up on, or overtaken by a newer question
    open = false;
    patience.stop();
    emit answered(askedFolder, askedVolume, opens);
}

} // namespace vorrin
