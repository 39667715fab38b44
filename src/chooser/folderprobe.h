#pragma once
// Asks whether a folder opens, on the volume queue (files/volumequeue.h), so that a volume that
// does not answer (a stopped network or FUSE file system) never freezes the dialog. The dialog
// goes on meanwhile; the queue gives up on an answer that has not come within the patience,
// and its volume then counts as stuck.

#include <QObject>
#include <QString>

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
    Question question;
    int patience;
    quint64 asked = 0; // the number of the latest question: an older one's outcome is dropped
};

} // namespace vorrin
