#pragma once
// Asks whether a folder opens, on the volume worker (volumeworker.h), so that a volume that does
// not answer (a stopped network or FUSE file system) never freezes the dialog. The dialog goes
// on meanwhile and waits a bounded time for the answer; a question still waiting on the volume
// after that is left to it, its volume counts as stuck, and its late answer is dropped.

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace vorrin {

class FolderProbe : public QObject
{
    Q_OBJECT
public:
    using Question = std::function<bool(const QString &folder)>;

    FolderProbe(Question question, int patienceMilliseconds, QObject *parent = nullptr);

    // Asks about `folder`, which lies on `volume`; an earlier question still open is dropped.
    void ask(const QString &folder, const QString &volume);

signals:
    // On the dialog's thread, within the patience.
    void answered(const QString &folder, const QString &volume, bool opens);
    // No answer within the patience, or the volume is stuck.
    void gaveUp(const QString &folder);

private:
    void deliver(quint64 question, bool opens);

    Question question;
    QTimer patience;
    quint64 asked = 0;       // the number of the open question
    quint64 workerAsked = 0; // its number with the worker
    QString askedFolder;
    QString askedVolume;
    bool open = false; // a question is waiting for its answer
};

} // namespace vorrin
